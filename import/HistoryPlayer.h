#pragma once
#include <QString>

#include <functional>
#include <memory>

class QWidget;

// What the History window needs of its player: a title, a file to open and play, and
// a modal run during which the player's previous and next buttons call back. The
// application installs a factory that wraps its player window; without one nothing
// plays. UI thread only.
class HistoryPlayer
{
public:
    using Step = std::function<void()>;
    using Factory =
        std::function<std::unique_ptr<HistoryPlayer>(QWidget* parent, Step previous, Step next)>;

    virtual ~HistoryPlayer() = default;

    virtual void setPlayFileName(const QString& title) = 0;
    virtual void setPlayFile(const QString& path) = 0;
    // Runs the player modally; previous and next arrive while it runs.
    virtual int exec() = 0;

    static void setFactory(Factory factory);
    // A new player, or null when no factory is installed.
    static std::unique_ptr<HistoryPlayer> create(QWidget* parent, Step previous, Step next);
};
