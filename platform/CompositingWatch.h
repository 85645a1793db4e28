#pragma once

#include <QObject>

#include <cstdint>

class QSocketNotifier;
struct xcb_connection_t;

// Whether a compositing manager blends translucent windows with what lies below them, and
// when that changes. On X a compositing manager owns the selection _NET_WM_CM_S<screen>;
// the watch asks for its owner once and then follows it through XFixes selection events on
// a connection of its own, so a manager started or ended later is seen at once. Elsewhere
// (Wayland, offscreen) windows are always composited. Lives on the UI thread.
class CompositingWatch : public QObject
{
    Q_OBJECT
public:
    // The one watch of the process, made on first use (needs the application object).
    static CompositingWatch* instance();

    bool active() const { return m_active; }

signals:
    void activeChanged(bool active);

private:
    CompositingWatch();
    ~CompositingWatch() override;
    void readEvents();

    xcb_connection_t* m_connection = nullptr;
    QSocketNotifier* m_notifier = nullptr;
    uint32_t m_selection = 0;
    uint8_t m_firstXfixesEvent = 0;
    bool m_active = true;
};
