// Start-up's part of the output format: the output setting derived from what is stored
// (no dialog); then the format dialog as its first opening builds it (the catalogues read,
// tabs, the first grid, the panel filled) and a category tab switch (the grid rebuilt and
// painted). Prints each time and its share of the goals: start-up's part at most 20 % of
// a 0.5 s start-up, a tab switch at most 16 ms; the dialog's build is printed.
//
//   HOME=$(mktemp -d) xvfb-run -a bench_formatdialog [rounds]     (run from build/bin)

#include "../common/BenchUtil.h"
#include "FormatWidget.h"
#include "OutputSettingModel.h"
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

// The main window's calls when its Format button opens the dialog, up to the modal run.
void openingCalls(FormatWidget& dlg)
{
    dlg.setFormatId(QVideoSettingXml::GetItemValue(SettingKeys::FormatCate),
                    QVideoSettingXml::GetItemValue(SettingKeys::FormatId), true);
    dlg.setDefaultSet();
    dlg.OnShowSettingDlg(false);
    dlg.OnClickCustomizeFormat();
    dlg.setDefaultQuality(
        QualityItem(QVideoSettingXml::GetItemValue(SettingKeys::QualityValue).toInt()));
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

    // The first derivation also reads both catalogues.
    QElapsedTimer t;
    t.start();
    OutputSettingModel::buildStoredSetting();
    const double coldMs = t.nsecsElapsed() / 1e6;

    std::vector<double> derivations, builds;
    for (int i = 0; i < rounds; ++i) {
        t.restart();
        OutputSettingModel::buildStoredSetting();
        derivations.push_back(t.nsecsElapsed() / 1e6);
    }
    for (int i = 0; i < rounds; ++i) {
        t.restart();
        FormatWidget dlg;
        openingCalls(dlg);
        builds.push_back(t.nsecsElapsed() / 1e6);
    }

    FormatWidget dlg;
    openingCalls(dlg);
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

    const double derivation = median(derivations);
    const double build = median(builds);
    const double tab = median(switches);
    std::printf(
        "start-up's output setting, first (catalogues read): %.1f ms = %.1f %% of a %.0f ms "
        "start-up\n",
        coldMs, 100 * coldMs / startUpMs, startUpMs);
    std::printf("start-up's output setting, median of %d: %.1f ms = %.1f %% (goal <= 20 %%)\n",
                rounds, derivation, 100 * derivation / startUpMs);
    std::printf("dialog built on first opening, median of %d: %.1f ms\n", rounds, build);
    std::printf("tab switch, median of %zu:      %.2f ms = %.2f x the 16 ms goal\n",
                switches.size(), tab, tab / 16.0);
    bench::peer("none: the goals are absolute, a fifth of a 0.5 s start-up for the output "
                "setting and 16 ms (one frame at 60 Hz) for a tab switch");
    bench::goal("format setting at start-up (share of a 0.5 s start-up)", derivation / startUpMs,
                0.20, true,
                QString("%1 ms of %2 ms").arg(derivation, 0, 'f', 1).arg(startUpMs, 0, 'f', 0));
    // A dialog without two tabs to switch between times no switch at all.
    bench::goal("format tab switch (ms / 16 ms)", tab / 16.0, 1.0, true,
                QString("%1 ms").arg(tab, 0, 'f', 2), !switches.empty());
    return bench::exitCode();
}
