// Renders the shell's windows into PNG files for review: the main window empty, with two
// rows, converting, the close-choice dialog, About and both Preferences pages. Rows are made by hand (no media
// is read), so their thumbnails show the list's own placeholder.
#include "AppStartup.h"
#include "MainWindow.h"
#include "QAboutDlg.h"
#include "QPreferencesDlg.h"
#include "QMainDlg.h"
#include "QShowCloseDlg.h"
#include "ZqVideoConvertItem.h"
#include "ZqVideoConvertManager.h"

#include <QApplication>
#include <QDir>
#include <QTimer>

namespace
{
// Handles pending events first, so that layout and repaint work queued by the last change is done
// before the picture is taken.
bool save(QWidget& w, const QString& dir, const char* name)
{
    QCoreApplication::processEvents();
    return w.grab().save(dir + "/" + name + ".png", "PNG");
}

// Sets the fields by hand and registers the item with the convert manager; the caller still has to
// add the returned item to the main window's list. The display name drops only the last suffix, so
// "Interview, take 2.mkv" shows as "Interview, take 2". The container name is "mov" whatever the
// suffix.
ZqVideoConvertItem* handMadeItem(const QString& path, int w, int h, unsigned long long duration)
{
    auto* item = new ZqVideoConvertItem;
    item->m_filePath = path;
    item->m_displayName = QFileInfo(path).completeBaseName();
    item->m_sourceExt = QFileInfo(path).suffix();
    item->m_containerName = "mov";
    item->m_width = w;
    item->m_height = h;
    item->m_duration = duration;
    item->m_bHasAudio = true;
    EVAudioTrack track;
    track.m_track.m_index = 0;
    track.m_track.m_label = "English";
    item->m_editConfig.m_audioTracks << track;
    ZqVideoConvertManager::getConvertManagerObject(nullptr)->addConverItem(item, -1);
    return item;
}
} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    QDir().mkpath(dir);
    // Windows come and go between pictures, and closing the last visible one must not make the
    // application quit.
    app.setQuitOnLastWindowClosed(false);
    AppStartup::installServices();
    bool ok = true;
    {
        // Declared before the dialogs that are given its address, so it outlives them. The
        // enclosing block destroys them all before the application object.
        MainWindow window;
        window.show();
        // The save call stands left of && so that it runs even after an earlier failure; once
        // false, ok stays false.
        ok = save(window, dir, "main_empty") && ok;

        window.mainDlg()->addConvertItem(handMadeItem("/videos/Holiday at the lake.mp4", 1920, 1080, 95000000));
        window.mainDlg()->addConvertItem(handMadeItem("/videos/Interview, take 2.mkv", 1280, 720, 1805000000));
        window.mainListIsEmpty(true);
        ok = save(window, dir, "main_rows") && ok;

        window.isStartConverter(true);
        ok = save(window, dir, "main_converting") && ok;
        // Turned back so that the dialogs are not made while the window is in its converting
        // state.
        window.isStartConverter(false);

        QShowCloseDlg dialog(&window);
        window.CenterDlg(dialog);
        dialog.show();
        ok = save(dialog, dir, "close_choice") && ok;
        dialog.hide();

        QAboutDlg about(&window);
        window.CenterDlg(about);
        about.show();
        ok = save(about, dir, "about") && ok;
        about.hide();

        QPreferencesDlg preferences(&window);
        window.CenterDlg(preferences);
        preferences.show();
        // One dialog serves both pictures, so each page is selected just before its save.
        preferences.showPreferencesWgt(QPreferencesDlg::GeneralPage);
        ok = save(preferences, dir, "preferences_general") && ok;
        preferences.showPreferencesWgt(QPreferencesDlg::ConvertPage);
        ok = save(preferences, dir, "preferences_convert") && ok;
        preferences.hide();
    }
    return ok ? 0 : 1;
}
