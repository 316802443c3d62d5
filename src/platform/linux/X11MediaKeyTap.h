#pragma once

#include "platform/MediaKeyTap.h"

#include <map>
#include <memory>
#include <optional>

struct _XCBKeySymbols;

namespace velto {

class XcbConnection;

// Key grabs of XF86AudioRaiseVolume, XF86AudioLowerVolume and XF86AudioMute on the root window,
// with any modifiers. X11 gives a key to one client only: when the desktop's media-key service
// holds one (BadAccess), start() gives back what it took and answers false instead of fighting
// it. The watcher reads XInput 2 raw key events, which arrive whoever holds the key.
class X11MediaKeyTap final : public MediaKeyTap {
    Q_OBJECT
public:
    explicit X11MediaKeyTap(QObject* parent = nullptr);
    ~X11MediaKeyTap() override;

    bool isAvailable() const override { return m_symbols != nullptr; }
    bool start() override;
    void stop() override;
    bool isActive() const override { return m_active; }
    bool observe() override;

private:
    void readKeycodes();
    bool grabAll();
    void ungrabAll();
    std::optional<MediaKey> keyOf(uint32_t keycode) const;
    void handle(const void* event);

    std::shared_ptr<XcbConnection> m_x;
    struct _XCBKeySymbols* m_symbols = nullptr;
    std::map<uint8_t, MediaKey> m_codes;
    uint8_t m_xiOpcode = 0;
    int m_token = 0;
    bool m_active = false;
    bool m_observing = false;
};

}  // namespace velto
