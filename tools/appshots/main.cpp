// Renders the application shell's windows one at a time, each shown as a real window,
// and saves each as a PNG: `appshots --out DIR [NAME...]`; `--list` names them.

#include "AppFonts.h"
#include "MainWindow.h"
#include "QAboutDlg.h"
#include "QIAnyUtil.h"
#include "QMainDlg.h"
#include "QMessageCommonDlg.h"
#include "QPreferencesDlg.h"
#include "QShowCloseDlg.h"
#include "QUiAnyUtiliy.h"
#include "QZQBaseButton.h"
#include "ZqVideoConvertItem.h"
#include "ZqVideoConvertManager.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTextStream>
#include <QWindow>

#include <functional>
#include <memory>
#include <vector>

namespace
{

// A list item as the probe would leave it; no media is read, so its row shows the list's
// own placeholder picture.
ZqVideoConvertItem* handMadeItem(const QString& path, int w, int h, unsigned long long duration)
{
    auto* item = new ZqVideoConvertItem;
    item->m_filePath = path;
    // Only the last suffix is cut off, so "Interview, take 2.mkv" gives the name "Interview, take
    // 2" and the extension "mkv"; a name with more dots would keep the earlier ones.
    item->m_displayName = QFileInfo(path).completeBaseName();
    item->m_sourceExt = QFileInfo(path).suffix();
    item->m_containerName = "mov";
    item->m_width = w;
    item->m_height = h;
    item->m_duration = duration;
    EVAudioTrack track;
    track.m_track.m_index = 0;
    track.m_track.m_label = "English";
    item->m_editConfig.m_audioTracks << track;
    // Registers the item with the shared manager once its fields are filled. The window's own list
    // gets it separately, from the pointer returned here, so a row needs both steps.
    ZqVideoConvertManager::getConvertManagerObject(nullptr)->addConverItem(item, -1);
    return item;
}

MainWindow* mainWindowWithRows(bool converting)
{
    auto* window = new MainWindow;
    window->mainDlg()->addConvertItem(
        handMadeItem("/videos/Holiday at the lake.mp4", 1920, 1080, 95000000));
    window->mainDlg()->addConvertItem(
        handMadeItem("/videos/Interview, take 2.mkv", 1280, 720, 1805000000));
    window->mainListIsEmpty(true);
    // Called for its effect, despite a name that reads like a question. It comes last so that the
    // rows are already in the list when the window changes state.
    if (converting)
        window->isStartConverter(true);
    return window;
}

// The name serves as the command line argument, the `--list` entry and the PNG's base name, so it
// must be unique and fit for a file name. The factory builds the window only when called, and the
// caller owns the result.
struct Shot {
    const char* name;
    std::function<QWidget*()> make;
};

// Built on the first call and shared afterwards. Its order is the order of both the listing and
// the rendering.
const std::vector<Shot>& shots()
{
    static const std::vector<Shot> all = {
        {"main-empty", [] { return new MainWindow; }},
        {"main-rows", [] { return mainWindowWithRows(false); }},
        {"main-converting", [] { return mainWindowWithRows(true); }},
        {"close-choice", [] { return new QShowCloseDlg; }},
        {"about", [] { return new QAboutDlg; }},
        {"preferences-general", [] { return new QPreferencesDlg; }},
        {"preferences-convert",
         [] {
             auto* dlg = new QPreferencesDlg;
             // Clicks the second page button, so the page changes by the same route as for a user.
             // The index needs at least two buttons to exist.
             dlg->pageButtons().at(1)->click();
             return dlg;
         }},
        {"link-message",
         [] {
             auto* dlg = new QMessageCommonDlg;
             dlg->setMsgText(QObject::tr("A decoder for this disc is on the download page."));
             return dlg;
         }},
    };
    return all;
}

// Shows the window and lets it map and paint; a display that never maps it still gives
// the widget's own rendering.
QImage render(QWidget* w)
{
    w->show();
    QElapsedTimer clock;
    clock.start();
    // The window handle is null until the native window exists, hence the test before asking for
    // exposure. The wait ends after about three seconds at most.
    while (clock.elapsed() < 3000 && !(w->windowHandle() && w->windowHandle()->isExposed()))
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    // Handling one event can post others, such as layout or update requests, so several passes let
    // these settle before the picture is taken.
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    w->repaint();
    return w->grab().toImage();
}

} // namespace

int main(int argc, char** argv)
{
    // As the program starts: a 2x screen draws the windows at twice the pixels.
    QUiAnyUtiliy::QDpiScaleInit();
    // Must follow the scaling setup, which Qt takes into account when the application object is
    // built, and must precede any widget.
    QApplication app(argc, argv);
    AppFonts::install(QIAnyUtil::getResourcePath());
    QCommandLineParser parser;
    parser.addHelpOption();
    QCommandLineOption outOption("out", "Folder for the PNG files.", "DIR", "screenshots");
    QCommandLineOption listOption("list", "Name the windows and quit.");
    parser.addOption(outOption);
    parser.addOption(listOption);
    parser.addPositionalArgument("NAME", "Windows to render (all when none is named).");
    // Ends the program by itself for the help option or an unknown option, so the code below sees
    // only a command line that parsed.
    parser.process(app);

    QTextStream out(stdout);
    if (parser.isSet(listOption)) {
        for (const Shot& s : shots())
            out << s.name << '\n';
        return 0;
    }
    const QStringList wanted = parser.positionalArguments();
    const QString folder = parser.value(outOption);
    // Also succeeds when the folder already exists, so repeated runs can write to the same place.
    if (!QDir().mkpath(folder)) {
        QTextStream(stderr) << "cannot create " << folder << '\n';
        return 1;
    }
    int result = 0;
    for (const Shot& s : shots()) {
        if (!wanted.isEmpty() && !wanted.contains(s.name))
            continue;
        // Deleted at the end of each turn, so one window is gone before the next is built.
        std::unique_ptr<QWidget> window(s.make());
        const QString file = QDir(folder).filePath(QString(s.name) + ".png");
        if (render(window.get()).save(file)) {
            out << file << '\n';
        } else {
            QTextStream(stderr) << "cannot write " << file << '\n';
            // One failed file does not stop the rest, but the exit code stays 1 from here on.
            result = 1;
        }
    }
    return result;
}
