#include "platform/linux/X11WindowList.h"

#include "platform/linux/XcbConnection.h"

#include <xcb/xcb_ewmh.h>
#include <xcb/xcb_icccm.h>

#include <algorithm>
#include <set>

namespace velto {

namespace {

QString stringProperty(xcb_connection_t* c, xcb_get_property_cookie_t cookie) {
    XcbReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(c, cookie, nullptr));
    if (!reply || reply->format != 8) return {};
    return QString::fromUtf8(static_cast<const char*>(xcb_get_property_value(reply.get())),
                             xcb_get_property_value_length(reply.get()));
}

// GTK's application id, else the desktop file KDE's applications name (an id, or a path).
QString applicationIDOf(xcb_connection_t* c, xcb_get_property_cookie_t gtk, xcb_get_property_cookie_t kde) {
    const QString gtkID = stringProperty(c, gtk);
    QString id = stringProperty(c, kde);
    if (!gtkID.isEmpty()) id = gtkID;
    id = id.section(QLatin1Char('/'), -1);
    if (id.endsWith(QLatin1String(".desktop"))) id.chop(8);
    return id.trimmed();
}

}  // namespace

struct X11WindowList::Impl {
    std::shared_ptr<XcbConnection> x;
    xcb_ewmh_connection_t ewmh{};
    bool ewmhReady = false;
    int token = 0;
    std::set<xcb_window_t> watched;  // clients whose state changes we hear about

    // Clients are watched for their state from the moment the manager lists them; a window
    // that is gone makes an error that nobody waits for.
    void watchClients() {
        xcb_ewmh_get_windows_reply_t list;
        if (!xcb_ewmh_get_client_list_reply(&ewmh, xcb_ewmh_get_client_list(&ewmh, 0), &list, nullptr)) return;
        std::set<xcb_window_t> now(list.windows, list.windows + list.windows_len);
        xcb_ewmh_get_windows_reply_wipe(&list);
        const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        for (xcb_window_t w : now)
            if (!watched.count(w)) xcb_change_window_attributes(x->get(), w, XCB_CW_EVENT_MASK, &mask);
        watched = std::move(now);
        x->flush();
    }

    ~Impl() {
        if (x && token) x->unsubscribe(token);
        if (ewmhReady) xcb_ewmh_connection_wipe(&ewmh);
    }

    bool supports(xcb_atom_t atom) const {
        xcb_ewmh_get_atoms_reply_t supported;
        if (!xcb_ewmh_get_supported_reply(const_cast<xcb_ewmh_connection_t*>(&ewmh),
                                          xcb_ewmh_get_supported(const_cast<xcb_ewmh_connection_t*>(&ewmh), 0),
                                          &supported, nullptr))
            return false;
        bool found = false;
        for (uint32_t i = 0; i < supported.atoms_len; ++i) found = found || supported.atoms[i] == atom;
        xcb_ewmh_get_atoms_reply_wipe(&supported);
        return found;
    }
};

X11WindowList::X11WindowList(QObject* parent) : WindowList(parent), d(std::make_unique<Impl>()) {
    d->x = XcbConnection::shared();
    if (!d->x) return;
    xcb_intern_atom_cookie_t* cookies = xcb_ewmh_init_atoms(d->x->get(), &d->ewmh);
    d->ewmhReady = cookies && xcb_ewmh_init_atoms_replies(&d->ewmh, cookies, nullptr);
    if (!d->ewmhReady) return;

    const xcb_atom_t active = d->ewmh._NET_ACTIVE_WINDOW;
    const xcb_atom_t desktop = d->ewmh._NET_CURRENT_DESKTOP;
    const xcb_atom_t clients = d->ewmh._NET_CLIENT_LIST;
    const xcb_atom_t state = d->ewmh._NET_WM_STATE;
    const xcb_window_t root = d->x->root();
    d->token = d->x->subscribe([this, active, desktop, clients, state, root](const xcb_generic_event_t* e) {
        if ((e->response_type & 0x7f) != XCB_PROPERTY_NOTIFY) return;
        auto* p = reinterpret_cast<const xcb_property_notify_event_t*>(e);
        if (p->window != root) {
            if (p->atom == state && d->watched.count(p->window)) Q_EMIT windowStateChanged(p->window);
            return;
        }
        if (p->atom == active) Q_EMIT activeWindowChanged();
        else if (p->atom == desktop) Q_EMIT desktopChanged();
        else if (p->atom == clients) d->watchClients();
    });
    d->x->selectRootEvents(XCB_EVENT_MASK_PROPERTY_CHANGE);
    d->watchClients();
}

X11WindowList::~X11WindowList() = default;

bool X11WindowList::isAvailable() const {
    if (!d->ewmhReady) return false;
    const bool listed = d->supports(d->ewmh._NET_CLIENT_LIST_STACKING) || d->supports(d->ewmh._NET_CLIENT_LIST);
    d->x->flush();
    return listed;
}

std::vector<WindowInfo> X11WindowList::windows() const {
    if (!d->ewmhReady) return {};
    xcb_ewmh_connection_t* ewmh = &d->ewmh;

    // Bottom to top; the plain client list (mapping order) when the manager keeps no stacking list.
    xcb_ewmh_get_windows_reply_t list;
    if (!xcb_ewmh_get_client_list_stacking_reply(ewmh, xcb_ewmh_get_client_list_stacking(ewmh, 0), &list, nullptr) &&
        !xcb_ewmh_get_client_list_reply(ewmh, xcb_ewmh_get_client_list(ewmh, 0), &list, nullptr)) {
        d->x->flush();
        return {};
    }
    std::vector<xcb_window_t> ids(list.windows, list.windows + list.windows_len);
    xcb_ewmh_get_windows_reply_wipe(&list);
    std::vector<WindowInfo> result = describe(ids);
    // Front to back.
    std::reverse(result.begin(), result.end());
    return result;
}

std::optional<WindowInfo> X11WindowList::window(quint32 id) const {
    if (!d->ewmhReady || id == XCB_WINDOW_NONE) return std::nullopt;
    std::vector<WindowInfo> one = describe({xcb_window_t(id)});
    if (one.empty()) return std::nullopt;
    return std::move(one.front());
}

std::vector<WindowInfo> X11WindowList::describe(const std::vector<xcb_window_t>& ids) const {
    std::vector<WindowInfo> result;
    xcb_ewmh_connection_t* ewmh = &d->ewmh;
    xcb_connection_t* c = d->x->get();
    const xcb_atom_t gtkID = d->x->atom("_GTK_APPLICATION_ID");
    const xcb_atom_t kdeFile = d->x->atom("_KDE_NET_WM_DESKTOP_FILE");
    // Every request first, then every reply: one round trip for the whole list.
    struct Cookies {
        xcb_get_window_attributes_cookie_t attributes;
        xcb_get_geometry_cookie_t geometry;
        xcb_translate_coordinates_cookie_t origin;
        xcb_get_property_cookie_t pid, wmClass, netName, name, state, type, gtkID, kdeFile, frame;
    };
    std::vector<Cookies> cookies;
    cookies.reserve(ids.size());
    for (xcb_window_t w : ids) {
        cookies.push_back({xcb_get_window_attributes(c, w), xcb_get_geometry(c, w),
                           xcb_translate_coordinates(c, w, d->x->root(), 0, 0), xcb_ewmh_get_wm_pid(ewmh, w),
                           xcb_icccm_get_wm_class(c, w), xcb_ewmh_get_wm_name(ewmh, w), xcb_icccm_get_wm_name(c, w),
                           xcb_ewmh_get_wm_state(ewmh, w), xcb_ewmh_get_wm_window_type(ewmh, w),
                           xcb_get_property(c, 0, w, gtkID, XCB_GET_PROPERTY_TYPE_ANY, 0, 256),
                           xcb_get_property(c, 0, w, kdeFile, XCB_GET_PROPERTY_TYPE_ANY, 0, 256),
                           xcb_ewmh_get_frame_extents(ewmh, w)});
    }

    for (size_t i = 0; i < ids.size(); ++i) {
        const Cookies& k = cookies[i];
        WindowInfo info;
        info.id = ids[i];

        XcbReply<xcb_get_window_attributes_reply_t> attributes(xcb_get_window_attributes_reply(c, k.attributes, nullptr));
        XcbReply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(c, k.geometry, nullptr));
        XcbReply<xcb_translate_coordinates_reply_t> origin(xcb_translate_coordinates_reply(c, k.origin, nullptr));
        info.isViewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
        if (geometry && origin) info.bounds = QRect(origin->dst_x, origin->dst_y, geometry->width, geometry->height);

        xcb_ewmh_get_extents_reply_t extents;
        if (xcb_ewmh_get_frame_extents_reply(ewmh, k.frame, &extents, nullptr))
            info.frame = QMargins(int(extents.left), int(extents.top), int(extents.right), int(extents.bottom));

        uint32_t pid = 0;
        if (xcb_ewmh_get_wm_pid_reply(ewmh, k.pid, &pid, nullptr)) info.pid = pid;

        xcb_icccm_get_wm_class_reply_t wmClass;
        if (xcb_icccm_get_wm_class_reply(c, k.wmClass, &wmClass, nullptr)) {
            info.wmInstance = QString::fromLocal8Bit(wmClass.instance_name);
            info.wmClass = QString::fromLocal8Bit(wmClass.class_name);
            xcb_icccm_get_wm_class_reply_wipe(&wmClass);
        }

        xcb_ewmh_get_utf8_strings_reply_t netName;
        xcb_icccm_get_text_property_reply_t name;
        if (xcb_ewmh_get_wm_name_reply(ewmh, k.netName, &netName, nullptr)) {
            info.title = QString::fromUtf8(netName.strings, netName.strings_len);
            xcb_ewmh_get_utf8_strings_reply_wipe(&netName);
        }
        if (xcb_icccm_get_wm_name_reply(c, k.name, &name, nullptr)) {
            if (info.title.isEmpty()) info.title = QString::fromLocal8Bit(name.name, name.name_len);
            xcb_icccm_get_text_property_reply_wipe(&name);
        }

        xcb_ewmh_get_atoms_reply_t state;
        if (xcb_ewmh_get_wm_state_reply(ewmh, k.state, &state, nullptr)) {
            for (uint32_t j = 0; j < state.atoms_len; ++j) {
                info.isFullscreen = info.isFullscreen || state.atoms[j] == ewmh->_NET_WM_STATE_FULLSCREEN;
                info.isHidden = info.isHidden || state.atoms[j] == ewmh->_NET_WM_STATE_HIDDEN;
            }
            xcb_ewmh_get_atoms_reply_wipe(&state);
        }

        xcb_ewmh_get_atoms_reply_t type;
        if (xcb_ewmh_get_wm_window_type_reply(ewmh, k.type, &type, nullptr)) {
            if (type.atoms_len > 0) {
                const xcb_atom_t t = type.atoms[0];
                if (t == ewmh->_NET_WM_WINDOW_TYPE_NORMAL) info.type = WindowInfo::Type::normal;
                else if (t == ewmh->_NET_WM_WINDOW_TYPE_DIALOG) info.type = WindowInfo::Type::dialog;
                else if (t == ewmh->_NET_WM_WINDOW_TYPE_UTILITY) info.type = WindowInfo::Type::utility;
                else if (t == ewmh->_NET_WM_WINDOW_TYPE_DOCK) info.type = WindowInfo::Type::dock;
                else if (t == ewmh->_NET_WM_WINDOW_TYPE_DESKTOP) info.type = WindowInfo::Type::desktop;
                else info.type = WindowInfo::Type::other;
            }
            xcb_ewmh_get_atoms_reply_wipe(&type);
        }
        info.applicationID = applicationIDOf(c, k.gtkID, k.kdeFile);
        result.push_back(std::move(info));
    }
    d->x->flush();
    return result;
}

bool X11WindowList::requestActivation(quint32 id) {
    if (!d->ewmhReady || id == XCB_WINDOW_NONE) return false;
    // Source 2: a pager's request, which managers honour without their focus-stealing checks.
    xcb_ewmh_request_change_active_window(&d->ewmh, 0, id, XCB_EWMH_CLIENT_SOURCE_TYPE_OTHER, XCB_CURRENT_TIME,
                                          XCB_WINDOW_NONE);
    d->x->flush();
    return true;
}

bool X11WindowList::requestIconify(quint32 id) {
    if (!d->x || id == XCB_WINDOW_NONE) return false;
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = id;
    message.type = d->x->atom("WM_CHANGE_STATE");
    message.data.data32[0] = XCB_ICCCM_WM_STATE_ICONIC;
    if (message.type == XCB_ATOM_NONE) return false;
    xcb_send_event(d->x->get(), 0, d->x->root(),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    d->x->flush();
    return true;
}

bool X11WindowList::requestClose(quint32 id) {
    if (!d->ewmhReady || id == XCB_WINDOW_NONE) return false;
    xcb_ewmh_request_close_window(&d->ewmh, 0, id, XCB_CURRENT_TIME, XCB_EWMH_CLIENT_SOURCE_TYPE_OTHER);
    d->x->flush();
    return true;
}

std::optional<quint32> X11WindowList::activeWindow() const {
    if (!d->ewmhReady) return std::nullopt;
    xcb_window_t active = XCB_WINDOW_NONE;
    const bool read =
        xcb_ewmh_get_active_window_reply(&d->ewmh, xcb_ewmh_get_active_window(&d->ewmh, 0), &active, nullptr);
    d->x->flush();
    if (!read || active == XCB_WINDOW_NONE) return std::nullopt;
    return active;
}

}  // namespace velto
