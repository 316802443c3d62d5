#include "platform/linux/XcbConnection.h"

#include "core/logging/Log.h"

#include <QGuiApplication>
#include <QSocketNotifier>
#include <QTimer>

#include <xcb/xcbext.h>
#include <xcb/xinput.h>

#include <cstdlib>
#include <vector>

namespace velto {

std::shared_ptr<XcbConnection> XcbConnection::shared() {
    static std::weak_ptr<XcbConnection> current;
    if (auto existing = current.lock()) return existing;
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;

    int screenNumber = 0;
    xcb_connection_t* c = xcb_connect(nullptr, &screenNumber);
    if (!c || xcb_connection_has_error(c)) {
        if (c) xcb_disconnect(c);
        return nullptr;
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screenNumber && it.rem; ++i) xcb_screen_next(&it);
    if (!it.rem) {
        xcb_disconnect(c);
        return nullptr;
    }
    std::shared_ptr<XcbConnection> made(new XcbConnection(c, it.data));
    current = made;
    return made;
}

XcbConnection::XcbConnection(xcb_connection_t* connection, xcb_screen_t* screen)
    : m_connection(connection), m_screen(screen) {
    m_notifier = new QSocketNotifier(xcb_get_file_descriptor(m_connection), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &XcbConnection::readEvents);
    // A reply another request's wait read off the socket is seen by no notifier: looked for again
    // a little later.
    m_replyCheck = new QTimer(this);
    m_replyCheck->setSingleShot(true);
    m_replyCheck->setInterval(20);
    connect(m_replyCheck, &QTimer::timeout, this, &XcbConnection::readEvents);
}

XcbConnection::~XcbConnection() {
    delete m_notifier;
    xcb_disconnect(m_connection);
}

bool XcbConnection::hasError() const { return xcb_connection_has_error(m_connection) != 0; }

xcb_atom_t XcbConnection::atom(const char* name) {
    const QByteArray key(name);
    auto found = m_atoms.constFind(key);
    if (found != m_atoms.constEnd()) return *found;
    XcbReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        m_connection, xcb_intern_atom(m_connection, 0, key.size(), key.constData()), nullptr));
    const xcb_atom_t value = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    if (value != XCB_ATOM_NONE) {
        m_atoms.insert(key, value);
        m_names.insert(value, QString::fromLatin1(key));
    }
    return value;
}

QString XcbConnection::atomName(xcb_atom_t atom) {
    auto found = m_names.constFind(atom);
    if (found != m_names.constEnd()) return *found;
    XcbReply<xcb_get_atom_name_reply_t> reply(
        xcb_get_atom_name_reply(m_connection, xcb_get_atom_name(m_connection, atom), nullptr));
    if (!reply) return {};
    const QString name = QString::fromUtf8(xcb_get_atom_name_name(reply.get()), xcb_get_atom_name_name_length(reply.get()));
    m_names.insert(atom, name);
    m_atoms.insert(name.toUtf8(), atom);
    return name;
}

const xcb_query_extension_reply_t* XcbConnection::extension(xcb_extension_t* ext) const {
    const xcb_query_extension_reply_t* data = xcb_get_extension_data(m_connection, ext);
    return data && data->present ? data : nullptr;
}

std::optional<uint8_t> XcbConnection::xi2Opcode() {
    if (!m_xi2Asked) {
        m_xi2Asked = true;
        if (const xcb_query_extension_reply_t* xi = extension(&xcb_input_id)) {
            XcbReply<xcb_input_xi_query_version_reply_t> version(
                xcb_input_xi_query_version_reply(m_connection, xcb_input_xi_query_version(m_connection, 2, 2), nullptr));
            if (version && version->major_version >= 2) m_xi2Opcode = xi->major_opcode;
        }
    }
    return m_xi2Opcode;
}

void XcbConnection::selectRootEvents(uint32_t mask) {
    if ((m_rootMask | mask) == m_rootMask) return;
    m_rootMask |= mask;
    xcb_change_window_attributes(m_connection, root(), XCB_CW_EVENT_MASK, &m_rootMask);
    flush();
}

void XcbConnection::selectXiRootEvents(const void* user, uint32_t mask) {
    if (mask) m_xiMasks[user] = mask;
    else m_xiMasks.erase(user);
    uint32_t all = 0;
    for (const auto& [who, wanted] : m_xiMasks) all |= wanted;
    if (all == m_xiSelected) return;
    m_xiSelected = all;
    struct {
        xcb_input_event_mask_t head;
        uint32_t mask;
    } selection{{XCB_INPUT_DEVICE_ALL_MASTER, 1}, all};
    xcb_input_xi_select_events(m_connection, root(), 1, &selection.head);
    flush();
}

int XcbConnection::subscribe(Handler handler) {
    const int token = m_nextToken++;
    m_handlers.emplace(token, std::make_shared<Handler>(std::move(handler)));
    return token;
}

void XcbConnection::unsubscribe(int token) { m_handlers.erase(token); }

void XcbConnection::flush() {
    xcb_flush(m_connection);
    if (m_drainPosted) return;
    m_drainPosted = true;
    QMetaObject::invokeMethod(this, [this] {
        m_drainPosted = false;
        readEvents();
    }, Qt::QueuedConnection);
}

void XcbConnection::readEvents() {
    // A handler may release the last user of this connection.
    const auto keep = shared_from_this();
    while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
        // A handler may unsubscribe itself or another one while it runs.
        std::vector<std::pair<int, std::shared_ptr<Handler>>> handlers(m_handlers.begin(), m_handlers.end());
        for (auto& [token, handler] : handlers)
            if (m_handlers.count(token)) (*handler)(event);
        std::free(event);
    }
    takeReplies();
    if (hasError() && m_notifier->isEnabled()) {
        Log::error(Log::app(), QStringLiteral("Conexão com o servidor X perdida"));
        m_notifier->setEnabled(false);
    }
}

void XcbConnection::whenReplied(unsigned int sequence, ReplyHandler done) {
    m_awaited.emplace_back(sequence, std::move(done));
    xcb_flush(m_connection);
    if (!m_replyCheck->isActive()) m_replyCheck->start();
}

void XcbConnection::takeRepliesNow() {
    while (!m_awaited.empty()) {
        const unsigned int sequence = m_awaited.front().first;
        const ReplyHandler done = std::move(m_awaited.front().second);
        m_awaited.erase(m_awaited.begin());
        xcb_generic_error_t* error = nullptr;
        void* reply = xcb_wait_for_reply(m_connection, sequence, &error);
        std::free(error);
        done(reply);
        std::free(reply);
    }
    m_replyCheck->stop();
}

void XcbConnection::takeReplies() {
    while (!m_awaited.empty()) {
        void* reply = nullptr;
        xcb_generic_error_t* error = nullptr;
        // Replies come in the order their requests went out.
        if (!xcb_poll_for_reply(m_connection, m_awaited.front().first, &reply, &error)) break;
        const ReplyHandler done = std::move(m_awaited.front().second);
        m_awaited.erase(m_awaited.begin());
        std::free(error);
        done(reply);
        std::free(reply);
    }
    if (m_awaited.empty()) m_replyCheck->stop();
    else if (!m_replyCheck->isActive()) m_replyCheck->start();
}

}  // namespace velto
