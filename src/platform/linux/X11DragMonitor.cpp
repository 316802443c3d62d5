#include "platform/linux/X11DragMonitor.h"

#include "platform/linux/XcbConnection.h"

#include <xcb/xfixes.h>

namespace velto {

X11DragMonitor::X11DragMonitor(QObject* parent) : DragMonitor(parent), m_x(XcbConnection::shared()) {
    if (!m_x) return;
    xcb_connection_t* c = m_x->get();
    const xcb_query_extension_reply_t* ext = m_x->extension(&xcb_xfixes_id);
    if (!ext) return;
    XcbReply<xcb_xfixes_query_version_reply_t> version(
        xcb_xfixes_query_version_reply(c, xcb_xfixes_query_version(c, 5, 0), nullptr));
    if (!version || version->major_version < 1) return;
    m_fixesEvent = ext->first_event + XCB_XFIXES_SELECTION_NOTIFY;
    m_selection = m_x->atom("XdndSelection");
    m_typeList = m_x->atom("XdndTypeList");
    m_targets = m_x->atom("TARGETS");
    m_property = m_x->atom("VELTO_DRAG_TARGETS");

    m_window = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, m_window, m_x->root(), -10, -10, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    xcb_xfixes_select_selection_input(c, m_window, m_selection,
                                      XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER |
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY |
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
    m_token = m_x->subscribe([this](const xcb_generic_event_t* e) { handle(e); });
    m_x->flush();
}

X11DragMonitor::~X11DragMonitor() {
    if (!m_window) return;
    m_x->unsubscribe(m_token);
    xcb_destroy_window(m_x->get(), m_window);
    xcb_flush(m_x->get());
}

QStringList X11DragMonitor::readAtomList(uint32_t window, uint32_t property, bool remove) const {
    xcb_connection_t* c = m_x->get();
    XcbReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        c, xcb_get_property(c, remove, window, property, XCB_ATOM_ATOM, 0, 1024), nullptr));
    QStringList names;
    if (!reply || reply->type != XCB_ATOM_ATOM || reply->format != 32) return names;
    auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
    const int count = xcb_get_property_value_length(reply.get()) / 4;
    for (int i = 0; i < count; ++i) {
        const QString name = m_x->atomName(atoms[i]);
        if (!name.isEmpty() && !names.contains(name)) names << name;
    }
    return names;
}

QStringList X11DragMonitor::offeredTypes() const {
    if (!m_window || !m_owner) return {};
    // Read now rather than when the source took the selection: it may set the list just after.
    QStringList types = readAtomList(m_owner, m_typeList, false);
    m_x->flush();
    return types.isEmpty() ? m_ownerTargets : types;
}

void X11DragMonitor::handle(const void* raw) {
    auto* event = static_cast<const xcb_generic_event_t*>(raw);
    const uint8_t type = event->response_type & 0x7f;
    if (type == m_fixesEvent) {
        auto* notify = static_cast<const xcb_xfixes_selection_notify_event_t*>(raw);
        if (notify->selection != m_selection) return;
        m_owner = notify->owner;
        m_ownerTargets.clear();
        if (notify->subtype != XCB_XFIXES_SELECTION_EVENT_SET_SELECTION_OWNER || !m_owner) return;
        ++m_changeCount;
        m_requestTime = notify->selection_timestamp;
        xcb_convert_selection(m_x->get(), m_window, m_selection, m_targets, m_property, notify->selection_timestamp);
        m_x->flush();
        Q_EMIT changed();
    } else if (type == XCB_SELECTION_NOTIFY) {
        auto* notify = static_cast<const xcb_selection_notify_event_t*>(raw);
        if (notify->requestor != m_window || notify->selection != m_selection) return;
        // An answer for an earlier source is stale.
        if (notify->property == XCB_ATOM_NONE || !m_owner || notify->time != m_requestTime) return;
        QStringList targets = readAtomList(m_window, m_property, true);
        targets.removeAll(QStringLiteral("TARGETS"));
        targets.removeAll(QStringLiteral("TIMESTAMP"));
        targets.removeAll(QStringLiteral("MULTIPLE"));
        m_x->flush();
        if (targets == m_ownerTargets) return;
        m_ownerTargets = targets;
        Q_EMIT offeredTypesChanged();
    }
}

}  // namespace velto
