#include "platform/linux/X11SelectionReader.h"

#include <QElapsedTimer>
#include <QHash>

#include <xcb/xcb.h>

#include <poll.h>

#include <cstdlib>
#include <mutex>

namespace velto {

namespace {

// How long a transfer past the limit is drained, in time-outs.
constexpr int kDrainTimeouts = 4;

template <typename T>
struct Freed {
    void operator()(T* p) const { std::free(p); }
};
template <typename T>
using Reply = std::unique_ptr<T, Freed<T>>;

}  // namespace

struct X11SelectionReader::Session {
    std::chrono::milliseconds timeout;
    QByteArray selectionName;
    std::mutex mutex;  // one read at a time on the connection
    xcb_connection_t* c = nullptr;
    xcb_window_t root = XCB_WINDOW_NONE;
    QHash<QByteArray, xcb_atom_t> atoms;
    QHash<xcb_atom_t, QString> names;

    ~Session() {
        if (c) xcb_disconnect(c);
    }

    // Opens (or reopens after an error) the connection; false when the server cannot be reached.
    bool connect() {
        if (c && !xcb_connection_has_error(c)) return true;
        if (c) xcb_disconnect(c);
        atoms.clear();
        names.clear();
        int screenNumber = 0;
        c = xcb_connect(nullptr, &screenNumber);
        if (!c || xcb_connection_has_error(c)) return false;
        xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
        for (int i = 0; i < screenNumber && it.rem; ++i) xcb_screen_next(&it);
        if (!it.rem) return false;
        root = it.data->root;
        return true;
    }

    xcb_atom_t atom(const QByteArray& name) {
        if (auto it = atoms.constFind(name); it != atoms.constEnd()) return *it;
        Reply<xcb_intern_atom_reply_t> reply(
            xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(name.size()), name.constData()), nullptr));
        const xcb_atom_t value = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        if (value != XCB_ATOM_NONE) {
            atoms.insert(name, value);
            names.insert(value, QString::fromLatin1(name));
        }
        return value;
    }

    // The names of many atoms in one round trip.
    QStringList atomNames(const xcb_atom_t* list, int count) {
        std::vector<xcb_get_atom_name_cookie_t> cookies;
        std::vector<int> asked;
        QStringList out;
        out.reserve(count);
        for (int i = 0; i < count; ++i) {
            if (auto known = names.constFind(list[i]); known != names.constEnd()) {
                out << *known;
                continue;
            }
            out << QString();
            asked.push_back(i);
            cookies.push_back(xcb_get_atom_name(c, list[i]));
        }
        for (size_t k = 0; k < cookies.size(); ++k) {
            Reply<xcb_get_atom_name_reply_t> reply(xcb_get_atom_name_reply(c, cookies[k], nullptr));
            if (!reply) continue;
            const QString name = QString::fromLatin1(xcb_get_atom_name_name(reply.get()),
                                                     xcb_get_atom_name_name_length(reply.get()));
            out[asked[k]] = name;
            names.insert(list[asked[k]], name);
            atoms.insert(name.toLatin1(), list[asked[k]]);
        }
        out.removeAll(QString());
        return out;
    }
};

namespace {

// One conversion: a window of its own (so that an abandoned INCR transfer ends with it), the
// request, and the waits with their time-out.
class Transfer {
public:
    Transfer(X11SelectionReader::Session& s) : m_s(s) {
        m_window = xcb_generate_id(s.c);
        const uint32_t values[] = {1, XCB_EVENT_MASK_PROPERTY_CHANGE};
        xcb_create_window(s.c, XCB_COPY_FROM_PARENT, m_window, s.root, -10, -10, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT,
                          XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
        m_property = s.atom("VELTO_SELECTION");
        m_incr = s.atom("INCR");
    }
    ~Transfer() {
        xcb_destroy_window(m_s.c, m_window);
        xcb_flush(m_s.c);
    }

    // The target's bytes, at most `limit`; none when refused or not answered in time.
    std::optional<Pasteboard::Reader::Data> convert(xcb_atom_t selection, xcb_atom_t target, qint64 limit,
                                                    xcb_atom_t* type = nullptr) {
        xcb_convert_selection(m_s.c, m_window, selection, target, m_property, XCB_CURRENT_TIME);
        xcb_flush(m_s.c);
        const auto notify = waitFor([&](const xcb_generic_event_t* e) {
            if ((e->response_type & 0x7f) != XCB_SELECTION_NOTIFY) return false;
            auto* n = reinterpret_cast<const xcb_selection_notify_event_t*>(e);
            return n->requestor == m_window && n->selection == selection;
        });
        if (!notify) return std::nullopt;
        auto* n = reinterpret_cast<const xcb_selection_notify_event_t*>(notify.get());
        if (n->property == XCB_ATOM_NONE) return std::nullopt;

        Reply<xcb_get_property_reply_t> head(xcb_get_property_reply(
            m_s.c, xcb_get_property(m_s.c, 0, m_window, m_property, XCB_GET_PROPERTY_TYPE_ANY, 0, words(limit)),
            nullptr));
        if (!head) return std::nullopt;
        if (type) *type = head->type;
        if (head->type != m_incr) {
            Pasteboard::Reader::Data data = bytesOf(head.get(), limit);
            if (head->bytes_after > 0) data.complete = false;
            xcb_delete_property(m_s.c, m_window, m_property);
            xcb_flush(m_s.c);
            return data;
        }
        return incremental(head.get(), limit, type);
    }

private:
    static uint32_t words(qint64 limit) { return uint32_t(std::min<qint64>(limit / 4 + 1, 0x3fffffff)); }

    static Pasteboard::Reader::Data bytesOf(const xcb_get_property_reply_t* reply, qint64 limit) {
        const int length = xcb_get_property_value_length(reply);
        Pasteboard::Reader::Data data;
        data.bytes = QByteArray(static_cast<const char*>(xcb_get_property_value(reply)), length);
        if (data.bytes.size() > limit) {
            data.bytes.truncate(qsizetype(limit));
            data.complete = false;
        }
        return data;
    }

    // INCR: the owner sends pieces, each announced by a new value of the property once the last
    // one was deleted, and a piece of length 0 at the end. Past the limit the rest is still taken
    // and dropped: an owner whose transfer is cut off may fail on the window that vanished (xclip
    // and many Xlib programs exit on that error), taking the user's clipboard with it. Draining
    // ends at the zero-length piece or after a few time-outs in all.
    std::optional<Pasteboard::Reader::Data> incremental(const xcb_get_property_reply_t* head, qint64 limit,
                                                        xcb_atom_t* type) {
        Q_UNUSED(head);  // its value is only a lower bound of the size
        Pasteboard::Reader::Data data;
        xcb_delete_property(m_s.c, m_window, m_property);
        xcb_flush(m_s.c);
        QElapsedTimer draining;
        for (;;) {
            if (!data.complete && !draining.isValid()) draining.start();
            if (draining.isValid() && draining.elapsed() > kDrainTimeouts * m_s.timeout.count()) return data;
            const auto event = waitFor([&](const xcb_generic_event_t* e) {
                if ((e->response_type & 0x7f) != XCB_PROPERTY_NOTIFY) return false;
                auto* p = reinterpret_cast<const xcb_property_notify_event_t*>(e);
                return p->window == m_window && p->atom == m_property && p->state == XCB_PROPERTY_NEW_VALUE;
            });
            if (!event) return data.complete ? std::nullopt : std::optional(data);
            // Each piece is read whole (a piece is at most the server's request size).
            Reply<xcb_get_property_reply_t> piece(xcb_get_property_reply(
                m_s.c, xcb_get_property(m_s.c, 1, m_window, m_property, XCB_GET_PROPERTY_TYPE_ANY, 0, 0x3fffffff),
                nullptr));
            if (!piece) return std::nullopt;
            if (type && data.complete) *type = piece->type;
            const int length = xcb_get_property_value_length(piece.get());
            if (length == 0) return data;
            if (!data.complete) continue;
            data.bytes.append(static_cast<const char*>(xcb_get_property_value(piece.get())), length);
            if (data.bytes.size() > limit) {
                data.bytes.truncate(qsizetype(limit));
                data.complete = false;
            }
        }
    }

    // The first event that `matches`, within the time-out; events of no interest are dropped.
    template <typename Match>
    Reply<xcb_generic_event_t> waitFor(Match matches) {
        QElapsedTimer timer;
        timer.start();
        const int fd = xcb_get_file_descriptor(m_s.c);
        for (;;) {
            while (xcb_generic_event_t* raw = xcb_poll_for_event(m_s.c)) {
                Reply<xcb_generic_event_t> event(raw);
                if (matches(event.get())) return event;
            }
            if (xcb_connection_has_error(m_s.c)) return nullptr;
            const qint64 left = m_s.timeout.count() - timer.elapsed();
            if (left <= 0) return nullptr;
            pollfd p{fd, POLLIN, 0};
            ::poll(&p, 1, int(left));
        }
    }

    X11SelectionReader::Session& m_s;
    xcb_window_t m_window;
    xcb_atom_t m_property;
    xcb_atom_t m_incr;
};

class Reader final : public Pasteboard::Reader {
public:
    explicit Reader(std::shared_ptr<X11SelectionReader::Session> session) : m_s(std::move(session)) {}

    std::optional<QStringList> types() override {
        std::lock_guard lock(m_s->mutex);
        if (!m_s->connect()) return std::nullopt;
        const xcb_atom_t selection = m_s->atom(m_s->selectionName);
        // No owner: nothing offered, and no one to wait for.
        Reply<xcb_get_selection_owner_reply_t> owner(
            xcb_get_selection_owner_reply(m_s->c, xcb_get_selection_owner(m_s->c, selection), nullptr));
        if (!owner || owner->owner == XCB_WINDOW_NONE) return std::nullopt;
        Transfer transfer(*m_s);
        xcb_atom_t type = XCB_ATOM_NONE;
        // A list of a few hundred targets at most.
        const auto data = transfer.convert(selection, m_s->atom("TARGETS"), 64 * 1024, &type);
        if (!data || (type != XCB_ATOM_ATOM && type != m_s->atom("TARGETS"))) return std::nullopt;
        return m_s->atomNames(reinterpret_cast<const xcb_atom_t*>(data->bytes.constData()),
                              int(data->bytes.size() / qsizetype(sizeof(xcb_atom_t))));
    }

    std::optional<Data> data(const QString& type, qint64 limit) override {
        std::lock_guard lock(m_s->mutex);
        if (!m_s->connect()) return std::nullopt;
        const xcb_atom_t target = m_s->atom(type.toLatin1());
        if (target == XCB_ATOM_NONE) return std::nullopt;
        Transfer transfer(*m_s);
        return transfer.convert(m_s->atom(m_s->selectionName), target, limit);
    }

private:
    std::shared_ptr<X11SelectionReader::Session> m_s;
};

}  // namespace

X11SelectionReader::X11SelectionReader(std::chrono::milliseconds timeout, const char* selection)
    : m_session(std::make_shared<Session>()) {
    m_session->timeout = timeout;
    m_session->selectionName = selection;
}

X11SelectionReader::~X11SelectionReader() = default;

std::unique_ptr<Pasteboard::Reader> X11SelectionReader::reader() const { return std::make_unique<Reader>(m_session); }

}  // namespace velto
