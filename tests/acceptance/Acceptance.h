#pragma once
// The whole program as a user drives it. A suite here is started through the same start-up
// function the program's main calls (AppStartup::run, no test-only branch), on the fresh
// HOME the test runner gives it, under Xvfb; its test object runs from inside the program's
// own event loop once the application exists, then closes the main window as a user would.
//
//   class TestSomething : public QObject { Q_OBJECT private slots: ... };
//   VC_ACCEPTANCE_MAIN(TestSomething)
//   #include "tst_something.moc"
#include "../app/AppTesting.h"
#include "AppStartup.h"
#include "MainWindow.h"
#include "TestMedia.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMimeData>
#include <QUrl>
#include <QtTest>

namespace acceptance
{
inline MainWindow* mainWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* m = qobject_cast<MainWindow*>(w))
            return m;
    return nullptr;
}

// Answers Qt's own file dialog as a user typing into its name field: `text` is a name, a
// path, or several quoted names ("\"a.mp4\" \"b.mkv\"") inside `folder`.
inline void chooseInFileDialog(QWidget* w, const QString& folder, const QString& text)
{
    auto* dialog = qobject_cast<QFileDialog*>(w);
    QVERIFY(dialog);
    dialog->setDirectory(folder);
    auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit");
    QVERIFY(edit);
    edit->setText(text);
    static_cast<QDialog*>(dialog)->accept();
}

// Drops local files on a widget as a file manager does: enter, move, drop, each through
// the widget's own event handlers.
inline bool dropFiles(QWidget* target, const QStringList& paths)
{
    QList<QUrl> urls;
    for (const QString& p : paths)
        urls << QUrl::fromLocalFile(QFileInfo(p).absoluteFilePath());
    QMimeData mime;
    mime.setUrls(urls);
    const QPoint at = target->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    if (!enter.isAccepted())
        return false;
    QDragMoveEvent move(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    return drop.isAccepted();
}

inline QJsonObject probe(const QString& path)
{
    return QJsonDocument::fromJson(TestMedia::ffprobeJson(path)).object();
}

inline QJsonObject streamOf(const QJsonObject& p, const QString& type)
{
    for (const QJsonValue& s : p["streams"].toArray())
        if (s.toObject()["codec_type"].toString() == type)
            return s.toObject();
    return {};
}

inline int countOf(const QJsonObject& p, const QString& type)
{
    int n = 0;
    for (const QJsonValue& s : p["streams"].toArray())
        n += s.toObject()["codec_type"].toString() == type ? 1 : 0;
    return n;
}

inline double durationOf(const QJsonObject& p)
{
    return p["format"].toObject()["duration"].toString().toDouble();
}

// Filled by VC_ACCEPTANCE_MAIN: the command line for Qt Test and the suite's result.
struct Run {
    int argc = 0;
    char** argv = nullptr;
    int result = 1;
};
inline Run& run()
{
    static Run r;
    return r;
}
} // namespace acceptance

#define VC_ACCEPTANCE_MAIN(TestClass)                                                              \
    namespace                                                                                      \
    {                                                                                              \
    void vcAcceptanceDrive()                                                                       \
    {                                                                                              \
        QTimer::singleShot(0, qApp, [] {                                                           \
            TestClass tests;                                                                       \
            acceptance::run().result =                                                             \
                QTest::qExec(&tests, acceptance::run().argc, acceptance::run().argv);              \
            if (MainWindow* w = acceptance::mainWindow())                                          \
                w->close();                                                                        \
        });                                                                                        \
    }                                                                                              \
    }                                                                                              \
    Q_COREAPP_STARTUP_FUNCTION(vcAcceptanceDrive)                                                  \
    int main(int argc, char** argv)                                                                \
    {                                                                                              \
        acceptance::run().argc = argc;                                                             \
        acceptance::run().argv = argv;                                                             \
        const int exitCode = AppStartup::run(argc, argv);                                          \
        if (exitCode != 0)                                                                         \
            qWarning("the program ended with %d", exitCode);                                       \
        return acceptance::run().result != 0 ? acceptance::run().result : exitCode;                \
    }
