#pragma once
// Helpers of the dialog tests: answering a modal dialog from inside its own event loop,
// and keeping a screenshot of a window.
#include <QApplication>
#include <QDir>
#include <QTimer>
#include <QWidget>

#include <functional>

// Runs `act` on the next modal window of class `cls` once it is up; re-armed on each
// pass of the event loop until then (no timing involved).
inline void onModal(const char* cls, std::function<void(QWidget*)> act, int rounds = 20000)
{
    QTimer::singleShot(0, qApp, [=] {
        QWidget* w = QApplication::activeModalWidget();
        if (w && w->inherits(cls) && w->isVisible())
            act(w);
        else if (rounds > 0)
            onModal(cls, act, rounds - 1);
        else
            qWarning("no %s showed", cls);
    });
}

// Keeps the window's picture as <build>/screenshots/<name>.png; false when it was not written.
inline bool saveShot(QWidget& w, const QString& name)
{
    const QString dir = qEnvironmentVariable("VC_BUILD_DIR") + "/screenshots";
    QDir().mkpath(dir);
    return w.grab().save(dir + "/" + name + ".png");
}
