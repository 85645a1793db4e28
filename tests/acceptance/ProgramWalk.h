#pragma once
// Steps a user takes through the whole program, shared by the edit, stop and restart suites:
// adding files with Qt's file dialog, choosing the output folder, converting, reading a row's
// progress, and running this same test binary again as a program run of its own (another
// process on a HOME of its own) for the steps that end the program.
#include "Acceptance.h"
#include "HomeEnvironment.h"
#include "PlatformServices.h"
#include "QCheckButton.h"
#include "QConvertBarManager.h"
#include "QMainDlg.h"
#include "QPreferencesDlg.h"
#include "QShowCloseDlg.h"
#include "QTextImageButton.h"
#include "QVideoSettingXml.h"
#include "QZQBaseButton.h"
#include "QZQBaseProgress.h"
#include "QZQMenu.h"
#include "VideoConvertBar.h"
#include "ZqVideoConvertManager.h"

#include <QPointer>
#include <QProcess>
#include <QProcessEnvironment>

#include <functional>
#include <memory>

namespace walk
{
// The system's suspend and power-off, recorded instead of taken.
class RecordingServices : public PlatformServices
{
public:
    int suspended = 0;
    int poweredOff = 0;
    QStringList revealed;
    void revealFile(const QString& path) override { revealed << path; }
    void suspend() override { ++suspended; }
    void powerOff() override { ++poweredOff; }
};

inline void click(QWidget* w)
{
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, QPoint(w->width() / 2, w->height() / 2));
}

// Runs `act` on the next modal window of class `T` once it is up (from inside its own loop),
// then closes it if `act` left it open, so a failed step never leaves a dialog waiting. The
// flag is true once `act` ran without a failure.
template <class T> std::shared_ptr<bool> answer(const char* cls, std::function<void(T*)> act)
{
    auto done = std::make_shared<bool>(false);
    onModal(cls, [done, act](QWidget* w) {
        QPointer<QWidget> alive(w);
        act(static_cast<T*>(w));
        *done = !QTest::currentTestFailed();
        if (alive && alive->isVisible())
            if (auto* d = qobject_cast<QDialog*>(alive.data()))
                d->reject();
    });
    return done;
}

// Preferences through the title bar's menu button, `act` run inside it; true when `act` ran
// without a failure.
inline bool inPreferences(MainWindow* w, std::function<void(QPreferencesDlg*)> act)
{
    const auto done = answer<QPreferencesDlg>("QPreferencesDlg", act);
    click(w->m_btnMenu);
    QZQMenu* menu = w->mainMenu();
    if (!QTest::qWaitFor([menu] { return menu->isVisible(); }, 10000))
        return false;
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier,
                      menu->actionGeometry(w->actPreferences()).center());
    return *done;
}

// The title bar's close button, the close question answered "Exit" and OK.
inline bool closeAsUser(MainWindow* w)
{
    const auto answered = answer<QShowCloseDlg>("QShowCloseDlg", [](QShowCloseDlg* d) {
        saveShot(*d, "walk_close_question");
        QTest::mouseClick(d->m_radioClose, Qt::LeftButton);
        QVERIFY(d->isCloseDlg());
        QTest::mouseClick(d->m_btnOk, Qt::LeftButton);
    });
    click(w->m_btnClose);
    return *answered;
}

// A row shows its buttons while the pointer is over it.
inline bool showRowButtons(VideoConvertBar* row)
{
    QTest::mouseMove(row, QPoint(row->width() / 2, row->height() / 2));
    if (!row->m_btnEdit->isVisible()) {
        QEvent enter(QEvent::Enter);
        QCoreApplication::sendEvent(row, &enter);
    }
    return row->m_btnEdit->isVisible();
}

inline ZqVideoConvertManager* items()
{
    return ZqVideoConvertManager::getConvertManagerObject(nullptr);
}

inline QList<VideoConvertBar*> rows(MainWindow* w)
{
    return w->mainDlg()->barManager()->bars();
}

// Copies a fixture into `folder` under `name` (a fresh copy each time).
inline QString place(const QString& fixture, const QString& folder, const QString& name)
{
    const QString to = folder + "/" + name;
    QFile::remove(to);
    return !fixture.isEmpty() && QFile::copy(fixture, to) ? to : QString();
}

// "Add Files" with Qt's file dialog, the names typed at once; true once the list holds
// `expected` items and the import has ended.
inline bool addFiles(MainWindow* w, const QString& folder, const QStringList& names, int expected)
{
    QString text;
    for (const QString& n : names)
        text += (text.isEmpty() ? "\"" : " \"") + n + "\"";
    onModal("QFileDialog",
            [folder, text](QWidget* d) { acceptance::chooseInFileDialog(d, folder, text); });
    QTest::mouseClick(w->m_btnAddFile, Qt::LeftButton);
    return QTest::qWaitFor([w] { return !w->mainDlg()->isImportRunning(); }, 120000) &&
           QTest::qWaitFor([expected] { return items()->GetItemCount() == expected; }, 30000) &&
           QTest::qWaitFor([w] { return w->m_btnConvert->isEnabled(); }, 30000);
}

// "Save to" with Qt's folder dialog.
inline bool saveTo(MainWindow* w, const QString& folder)
{
    onModal("QFileDialog", [folder](QWidget* d) {
        acceptance::chooseInFileDialog(d, QFileInfo(folder).absolutePath(), folder);
    });
    QTest::mouseClick(w->m_btnOutPath, Qt::LeftButton);
    return w->m_editOutPaht->text() == folder + "/";
}

// The largest progress any row shows.
inline double rowProgress(MainWindow* w)
{
    double most = 0;
    for (VideoConvertBar* row : rows(w))
        most = qMax(most, row->m_progressBar->value());
    return most;
}

inline bool converting(MainWindow* w)
{
    return w->mainDlg()->isConverting() || w->m_btnConvert->isHidden();
}

inline QStringList filesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// Entries of the history file as xmllint counts them; 0 when there is no file.
inline int historyEntries()
{
    const QString path = QVideoSettingXml::historyFilePath();
    if (!QFileInfo::exists(path))
        return 0;
    const TestMedia::RunResult r = TestMedia::run("xmllint", {"--xpath", "count(/*/*)", path});
    return r.exitCode == 0 ? QString::fromUtf8(r.out).trimmed().toInt() : -1;
}

// ---- another run of the program ---------------------------------------------------------

// The variable naming the step a child run of this binary performs.
inline const char* phaseVariable()
{
    return "VC_ACCEPTANCE_PHASE";
}
inline QByteArray phase()
{
    return qgetenv(phaseVariable());
}

// Runs this test binary again as a program run of its own: only `function` of the suite,
// with `phaseName` set, on `home` (created with its XDG folders) under the same X server.
// Its output is forwarded; true when it ended by itself with 0.
inline bool runAgain(const QString& function, const QByteArray& phaseName, const QString& home,
                     int timeoutMs = 240000)
{
    QProcessEnvironment env = HomeEnvironment::withHome(home);
    QDir().mkpath(home + "/tmp");
    env.insert("TMPDIR", home + "/tmp");
    env.insert(phaseVariable(), phaseName);
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.start(QCoreApplication::applicationFilePath(), {function});
    if (!p.waitForStarted(TestMedia::childWaitMs(30000)))
        return false;
    if (!p.waitForFinished(timeoutMs)) {
        qWarning("the run %s did not end", phaseName.constData());
        p.kill();
        p.waitForFinished(TestMedia::childWaitMs(30000));
        return false;
    }
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}
} // namespace walk
