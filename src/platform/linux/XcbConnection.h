#pragma once

#include <QHash>
#include <QObject>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include <xcb/xcb.h>

class QSocketNotifier;
class QTimer;

namespace velto {

// A connection of our own to the X server, shared by the platform monitors of this process.
// Qt's connection is left alone: its events belong to Qt. Events are read on the main thread
// through a socket notifier and handed to every subscriber in arrival order.
class XcbConnection : public QObject, public std::enable_shared_from_this<XcbConnection> {
    Q_OBJECT
public:
    using Handler = std::function<void(const xcb_generic_event_t*)>;

    // The process's connection, opened on first use; null when the application does not run on
    // X11 (offscreen, Wayland without XWayland) or the server cannot be reached.
    static std::shared_ptr<XcbConnection> shared();
    ~XcbConnection() override;

    xcb_connection_t* get() const { return m_connection; }
    xcb_screen_t* screen() const { return m_screen; }
    xcb_window_t root() const { return m_screen->root; }
    bool hasError() const;

    // Interned once and cached; XCB_ATOM_NONE when the server refuses.
    xcb_atom_t atom(const char* name);
    QString atomName(xcb_atom_t atom);

    // The extension's data when the server has it, else null.
    const xcb_query_extension_reply_t* extension(xcb_extension_t* ext) const;
    // The XInput extension's opcode when the server speaks XInput 2.2 or later (raw events of the
    // master devices), asked once.
    std::optional<uint8_t> xi2Opcode();

    // Adds to the events this connection takes from the root window (the masks of all users).
    void selectRootEvents(uint32_t mask);
    // The XInput 2 events of the master devices that `user` wants from the root window; the
    // connection selects what all users want together (a new selection replaces the old one).
    // A mask of 0 withdraws the user's wish.
    void selectXiRootEvents(const void* user, uint32_t mask);

    int subscribe(Handler handler);
    void unsubscribe(int token);

    // Sends what is buffered and reads events that replies pulled into xcb's queue meanwhile:
    // the socket notifier does not see those.
    void flush();

    // Hands the reply to request `sequence` (null on an error) to `done` on the main thread once
    // it has come, without waiting for it: sent requests are flushed now. The reply is freed after.
    using ReplyHandler = std::function<void(const void* reply)>;
    void whenReplied(unsigned int sequence, ReplyHandler done);
    // Waits for every reply still awaited and hands each out now, in order.
    void takeRepliesNow();

private:
    XcbConnection(xcb_connection_t* connection, xcb_screen_t* screen);
    void readEvents();

    xcb_connection_t* m_connection;
    bool m_xi2Asked = false;
    std::optional<uint8_t> m_xi2Opcode;
    xcb_screen_t* m_screen;
    QSocketNotifier* m_notifier = nullptr;
    QHash<QByteArray, xcb_atom_t> m_atoms;
    QHash<xcb_atom_t, QString> m_names;
    std::map<int, std::shared_ptr<Handler>> m_handlers;
    int m_nextToken = 1;
    uint32_t m_rootMask = 0;
    std::map<const void*, uint32_t> m_xiMasks;
    uint32_t m_xiSelected = 0;
    bool m_drainPosted = false;
    std::vector<std::pair<unsigned int, ReplyHandler>> m_awaited;  // in the order sent
    QTimer* m_replyCheck = nullptr;
    void takeReplies();
};

// Frees an xcb reply at the end of its scope.
template <typename T>
struct XcbFree {
    void operator()(T* p) const { std::free(p); }
};
template <typename T>
using XcbReply = std::unique_ptr<T, XcbFree<T>>;

}  // namespace velto
