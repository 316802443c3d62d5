#include "platform/WindowActivation.h"

#include "platform/linux/QtX11.h"

#include <QRegularExpression>
#include <QWindow>

#include <cstring>

namespace velto::windowactivation {

quint32 startupTime(const QString& startupID) {
    static const QRegularExpression time(QStringLiteral("_TIME(\\d+)$"));
    const auto match = time.match(startupID);
    if (!match.hasMatch()) return 0;
    bool ok = false;
    const qulonglong value = match.captured(1).toULongLong(&ok);
    return ok && value <= 0xffffffffULL ? quint32(value) : 0;
}

QByteArray removeMessage(const QString& startupID) {
    QByteArray id;
    for (const char c : startupID.toUtf8()) {
        if (c == ' ' || c == '"' || c == '\\') id += '\\';
        id += c;
    }
    return QByteArrayLiteral("remove: ID=") + id;
}

namespace {

// A startup-notification message to the root: 20 bytes per client message, the first of type
// _NET_STARTUP_INFO_BEGIN, the text ending with its terminating zero.
void sendStartupMessage(xcb_connection_t* c, xcb_window_t source, const QByteArray& text) {
    const xcb_atom_t begin = qtx11::atom(c, "_NET_STARTUP_INFO_BEGIN");
    const xcb_atom_t more = qtx11::atom(c, "_NET_STARTUP_INFO");
    const QByteArray bytes = text + '\0';
    for (qsizetype at = 0; at < bytes.size(); at += 20) {
        xcb_client_message_event_t event;
        std::memset(&event, 0, sizeof event);
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 8;
        event.window = source;
        event.type = at == 0 ? begin : more;
        std::memcpy(event.data.data8, bytes.constData() + at, size_t(std::min<qsizetype>(20, bytes.size() - at)));
        xcb_send_event(c, 0, qtx11::root(c), XCB_EVENT_MASK_PROPERTY_CHANGE, reinterpret_cast<const char*>(&event));
    }
}

}  // namespace

void prepare(QWindow* window, const QString& startupID) {
    xcb_connection_t* c = qtx11::connection();
    if (!window || !c || startupID.isEmpty()) return;
    const xcb_window_t id = qtx11::nativeWindow(window);
    if (!id) return;
    const QByteArray utf8 = startupID.toUtf8();
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, qtx11::atom(c, "_NET_STARTUP_ID"), qtx11::atom(c, "UTF8_STRING"), 8,
                        uint32_t(utf8.size()), utf8.constData());
    if (const uint32_t time = startupTime(startupID))
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, qtx11::atom(c, "_NET_WM_USER_TIME"), XCB_ATOM_CARDINAL, 32, 1,
                            &time);
    xcb_flush(c);
}

void activate(QWindow* window, const QString& startupID) {
    if (!window) return;
    window->requestActivate();
    xcb_connection_t* c = qtx11::connection();
    const xcb_window_t id = c ? qtx11::nativeWindow(window) : 0;
    if (!id || startupID.isEmpty()) return;
    // Source 1: an application's request, with the time of the user's launch.
    qtx11::sendToWindowManager(c, id, qtx11::atom(c, "_NET_ACTIVE_WINDOW"), 1, startupTime(startupID), 0);
    sendStartupMessage(c, id, removeMessage(startupID));
    xcb_flush(c);
}

void activateAt(QWindow* window, quint32 time) {
    if (!window) return;
    window->requestActivate();
    xcb_connection_t* c = qtx11::connection();
    const xcb_window_t id = c ? qtx11::nativeWindow(window) : 0;
    if (!id || !time) return;
    // Qt stamps the window with the last event it saw itself, older than a press on the root
    // grab; the press's own time replaces it before the request that carries it.
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, qtx11::atom(c, "_NET_WM_USER_TIME"), XCB_ATOM_CARDINAL, 32, 1,
                        &time);
    qtx11::sendToWindowManager(c, id, qtx11::atom(c, "_NET_ACTIVE_WINDOW"), 1, time, 0);
    xcb_flush(c);
}

}  // namespace velto::windowactivation
