#pragma once

#include "platform/HotKeyGrabber.h"

#include <map>
#include <memory>
#include <set>

struct _XCBKeySymbols;

namespace velto {

class XcbConnection;

// Passive key grabs on the root window. Each shortcut is grabbed four times, with and without
// Caps Lock and Num Lock, so that those locks do not disable it. Another client's grab of the
// same key answers BadAccess: the shortcut is taken.
class X11HotKeyGrabber final : public HotKeyGrabber {
    Q_OBJECT
public:
    explicit X11HotKeyGrabber(QObject* parent = nullptr);
    ~X11HotKeyGrabber() override;

    bool isAvailable() const override { return m_symbols != nullptr; }
    std::expected<quint32, HotKeyFailure> grab(quint32 keyCode, quint32 modifiers) override;
    void ungrab(quint32 id) override;

private:
    struct Grab {
        quint32 keyCode;
        quint32 modifiers;
        uint8_t xKeyCode;
        uint16_t xModifiers;
    };
    void handle(const void* event);
    void readNumLock();
    std::expected<void, HotKeyFailure> grabVariants(uint8_t keycode, uint16_t modifiers);
    void ungrabVariants(uint8_t keycode, uint16_t modifiers);
    uint8_t keycodeFor(quint32 keyCode) const;
    void remap();

    std::shared_ptr<XcbConnection> m_x;
    struct _XCBKeySymbols* m_symbols = nullptr;
    uint16_t m_numLock = 0;
    int m_token = 0;
    quint32 m_nextId = 1;
    std::map<quint32, Grab> m_grabs;
    std::set<uint8_t> m_down;
};

}  // namespace velto
