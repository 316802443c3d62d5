#pragma once

#include "platform/KeyTap.h"

#include <memory>

namespace velto {

// The keyboard and the wheel on X11. Listening reads XInput 2 raw key events on the root, which
// arrive whichever window has the focus or a grab. Keys are told apart by key symbol, their codes
// re-read when the keyboard mapping changes: Control_R is the function key, Alt_R (or
// ISO_Level3_Shift, where the layout makes it AltGr) the right option key, Super_R the right command
// key. Any other key is reported as 0x100 + its X key code, outside the model's own codes.
// Filtering holds two synchronous passive grabs on the root, Escape and buttons 4–7 with any
// modifiers (those another client holds left to it). The server freezes the keyboard or the pointer
// at each grabbed press until we answer, so the tap runs on a thread and a connection of its own:
// every press that reaches it is answered there at once, kept or replayed to the application,
// whatever the main thread is doing; the listener and the filter hear about it afterwards on the
// main thread, in the order the server sent the events. A call from the main thread is answered
// once the events the server had sent before it are handled.
class X11KeyTap final : public KeyTap {
    Q_OBJECT
public:
    static constexpr quint16 otherKeyBase = 0x100;

    explicit X11KeyTap(QObject* parent = nullptr);
    ~X11KeyTap() override;

    bool start() override;
    void stop() override;
    bool isListening() const override { return m_listening; }
    bool setFiltering(bool on) override;
    bool isFiltering() const override;
    bool isKeyDown(quint16 keyCode) const override;

private:
    class Server;
    enum class Route { listen, key, kept };
    void deliver(const KeyTapEvent& event, Route route, quint64 generation);

    std::unique_ptr<Server> m_server;
    bool m_listening = false;
    // Deliveries of an earlier listening period still queued are dropped.
    quint64 m_generation = 0;
};

}  // namespace velto
