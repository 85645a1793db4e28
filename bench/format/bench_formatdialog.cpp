// The format dialog as the program's start-up builds it: the catalogues read, tabs, the
// first grid, the panel filled and the output setting built; then a category tab switch
// (the grid rebuilt and painted). Prints each time and its share of the goals: the build
// at most 20 % of a 0.5 s start-up, a tab switch at most 16 ms.
//
//   HOME=$(mktemp -d) xvfb-run -a bench_formatdialog [rounds]     (run from build/bin)

#include "../common/BenchUtil.h"
#include "FormatWidget.h"
#include "QSettingDlg.h"
#include "QTextImageButton.h"
#include "QVideoSettingXml.h"
#include "SettingKey.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace
{

// The main window's start-up calls, on a dialog of its own.
void startUpCalls(FormatWidget& dlg)
{
    dlg.setFormatId(QVideoSettingXml::GetItemValue(SettingKeys::FormatCate),
                    QVideoSettingXml::GetItemValue(SettingKeys::FormatId), true);
    dlg.setDefaultSet();
    dlg.OnClickCustomizeFormat();
    dlg.setDefaultQuality(
        QualityItem(QVideoSettingXml::GetItemValue(SettingKeys::QualityValue).toInt()));
    dlg.saveDefaultQuality();
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 20;
    const double startUpMs = 500.0;

    // The first build also reads both catalogues.
    QElapsedTimer t;
    t.start();
    auto* first = new FormatWidget;
    startUpCalls(*first);
    const double coldMs = t.nsecsElapsed() / 1e6;
    delete first;

    std::vector<double> builds;
    for (int i = 0; i < rounds; ++i) {
        t.restart();
        FormatWidget dlg;
        startUpCalls(dlg);
        builds.push_back(t.nsecsElapsed() / 1e6);
    }

    FormatWidget dlg;
    startUpCalls(dlg);
    dlg.show();
    QImage canvas(dlg.size(), QImage::Format_ARGB32_Premultiplied);
    std::vector<double> switches;
    const auto& tabs = dlg.typeButtons();
    for (int i = 0; i < rounds * 4 && tabs.size() > 1; ++i) {
        QTextImageButton* tab = tabs[(i + 1) % tabs.size()];
        t.restart();
        tab->seedChick();
        dlg.render(&canvas);
        switches.push_back(t.nsecsElapsed() / 1e6);
    }

    const double build = median(builds);
    const double tab = median(switches);
    std::printf("first build (catalogues read): %.1f ms = %.1f %% of a %.0f ms start-up\n", coldMs,
                100 * coldMs / startUpMs, startUpMs);
    std::printf("build, median of %d:           %.1f ms = %.1f %% (goal <= 20 %%)\n", rounds, build,
                100 * build / startUpMs);
    std::printf("tab switch, median of %zu:      %.2f ms = %.2f x the 16 ms goal\n",
                switches.size(), tab, tab / 16.0);
    bench::goal("format dialog build (share of a 0.5 s start-up)", build / startUpMs, 0.20);
    bench::goal("format tab switch (ms / 16 ms)", tab / 16.0, 1.0);
    return 0;
}
