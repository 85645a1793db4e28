/*
 * Tells whether translucent windows are blended and signals when that changes. The constructor
 * asks the X server once who owns the compositing selection, then subscribes to owner changes;
 * from then on a socket notifier calls readEvents, which updates the flag and emits activeChanged.
 * A setup step that fails returns early and leaves the flag at the value it has by then.
 */
#include "CompositingWatch.h"

#include "PlatformLog.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QSocketNotifier>

#include <xcb/xcb.h>
#include <xcb/xfixes.h>

#include <cstdlib>

CompositingWatch* CompositingWatch::instance()
{
    // Parented to the application, so it goes with it and a later application gets a new one.
    static QObject* owner = nullptr;
    static CompositingWatch* watch = nullptr;
    if (!watch || owner != QCoreApplication::instance()) {
        watch = new CompositingWatch;
        owner = QCoreApplication::instance();
        watch->setParent(owner);
        // A new application may sit at the old one's address, so comparing owners is not enough;
        // clearing the pointer makes the next call build a new watch.
        QObject::connect(watch, &QObject::destroyed, [] { watch = nullptr; });
    }
    return watch;
}

CompositingWatch::CompositingWatch()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return; // Wayland composites every window; offscreen images keep their alpha
    int screen = 0;
    m_connection = xcb_connect(nullptr, &screen);
    // xcb_connect returns an object even on failure, and the destructor still has to disconnect
    // it. The flag keeps its initial true.
    if (xcb_connection_has_error(m_connection)) {
        qCWarning(lcPlatform) << "compositing watch: no connection to the X server";
        return;
    }
    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(screen);
    // The 0 creates the atom if it does not exist yet, so a manager that starts later can still be
    // matched.
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        m_connection, xcb_intern_atom(m_connection, 0, uint16_t(name.size()), name.constData()),
        nullptr);
    if (!atom)
        return;
    m_selection = atom->atom;
    std::free(atom);

    xcb_get_selection_owner_reply_t* owner = xcb_get_selection_owner_reply(
        m_connection, xcb_get_selection_owner(m_connection, m_selection), nullptr);
    m_active = owner && owner->owner != XCB_NONE;
    std::free(owner);

    // Follow the owner: a manager that starts takes the selection, one that ends drops it.
    const xcb_query_extension_reply_t* xfixes =
        xcb_get_extension_data(m_connection, &xcb_xfixes_id);
    if (!xfixes || !xfixes->present) {
        qCWarning(lcPlatform) << "compositing watch: no XFixes; a later manager is not seen";
        return;
    }
    m_firstXfixesEvent = xfixes->first_event;
    std::free(xcb_xfixes_query_version_reply(
        m_connection, xcb_xfixes_query_version(m_connection, 5, 0), nullptr));
    const xcb_screen_t* root = nullptr;
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(m_connection));
    for (int i = 0; it.rem; ++i, xcb_screen_next(&it))
        if (i == screen)
            root = it.data;
    if (!root)
        return;
    xcb_xfixes_select_selection_input(m_connection, root->root, m_selection,
                                      XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER |
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY |
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
    // No reply is awaited after the subscription, so without a flush it could stay in the output
    // buffer and no event would come.
    xcb_flush(m_connection);
    m_notifier =
        new QSocketNotifier(xcb_get_file_descriptor(m_connection), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &CompositingWatch::readEvents);
}

CompositingWatch::~CompositingWatch()
{
    // The notifier goes first, because disconnecting closes the descriptor it watches.
    delete m_notifier;
    if (m_connection)
        xcb_disconnect(m_connection);
}

void CompositingWatch::readEvents()
{
    bool active = m_active;
    // One read of the socket can queue several events, and the notifier would not fire again for
    // those already read, so drain them all. Only the last owner counts: dropped and taken again
    // within one batch emits nothing.
    while (xcb_generic_event_t* e = xcb_poll_for_event(m_connection)) {
        if ((e->response_type & 0x7f) == m_firstXfixesEvent + XCB_XFIXES_SELECTION_NOTIFY) {
            const auto* n = reinterpret_cast<xcb_xfixes_selection_notify_event_t*>(e);
            if (n->selection == m_selection)
                active = n->subtype == XCB_XFIXES_SELECTION_EVENT_SET_SELECTION_OWNER &&
                         n->owner != XCB_NONE;
        }
        std::free(e);
    }
    // A broken connection leaves its socket readable, and the notifier would fire without end.
    if (xcb_connection_has_error(m_connection)) {
        m_notifier->setEnabled(false);
        return;
    }
    if (active == m_active)
        return;
    m_active = active;
    qCDebug(lcPlatform) << "compositing manager" << (active ? "came" : "went");
    emit activeChanged(active);
}
