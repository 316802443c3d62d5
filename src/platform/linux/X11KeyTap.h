#pragma once

#include "platform/KeyTap.h"

#include <QTimer>

#include <map>
#include <memory>
#include <optional>
#include <set>

struct _XCBKeySymbols;

namespace velto {

class XcbConnection;
class XkbKeyboard;

// The keyboard and the wheel on X11. Listening reads XInput 2 raw key events on the root, which
// arrive whichever window has the focus or a grab. Keys are told apart by key symbol, their codes
// re-read when the keyboard mapping changes: Control_R is the function key, Alt_R (or
// ISO_Level3_Shift, where the layout makes it AltGr) the right option key, Super_R the right command
// key. Any other key is reported as 0x100 + its X key code, outside the model's own codes.
// Filtering holds two passive grabs on the root, Escape and buttons 4–7 with any modifiers (those
// another client holds left to it), each event then handed to the filter and passed on (replayed)
// to the application when the filter does not keep it.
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
    bool isFiltering() const override { return m_filtering; }
    bool isKeyDown(quint16 keyCode) const override;

private:
    void readKeycodes();
    quint16 codeOf(uint8_t keycode) const;
    quint64 flags() const;
    bool grab();
    void ungrab();
    void resync();
    void handle(const void* event);
    void raw(bool pressed, uint8_t keycode);
    void send(const KeyTapEvent& event);

    std::shared_ptr<XcbConnection> m_x;
    std::shared_ptr<XkbKeyboard> m_keyboard;
    struct _XCBKeySymbols* m_symbols = nullptr;
    std::map<uint8_t, quint16> m_codes;  // X key code → tap code
    std::set<quint16> m_down;
    std::optional<uint8_t> m_xiOpcode;
    uint8_t m_xkbEvent = 0;
    int m_token = 0;
    bool m_listening = false;
    bool m_filtering = false;
    // Escape's press was kept from the application: its release comes through the grab too.
    bool m_escapeKept = false;
    QTimer m_recheck;
};

}  // namespace velto
