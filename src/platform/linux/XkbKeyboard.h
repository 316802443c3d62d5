#pragma once

#include <QString>

#include <memory>
#include <optional>

struct xkb_context;
struct xkb_keymap;

namespace velto {

class XcbConnection;

// The core keyboard's XKB keymap and its current layout (group), read from the X server over the
// process's own connection and kept current by the server's keyboard notices. Main thread.
class XkbKeyboard {
public:
    // The process's keyboard, made on first use; null without X11 or its XKB extension.
    static std::shared_ptr<XkbKeyboard> shared();
    ~XkbKeyboard();

    // The name of the current layout ("English (US)"); empty when unknown.
    QString layoutName();
    // What the key carries at a level of the current layout; 0 for nothing.
    quint32 keysym(quint32 keycode, int level);

private:
    XkbKeyboard(std::shared_ptr<XcbConnection> x, int device);
    void reload();
    void readGroup();

    std::shared_ptr<XcbConnection> m_x;
    int m_device = -1;
    int m_token = 0;
    xkb_context* m_context = nullptr;
    xkb_keymap* m_keymap = nullptr;
    bool m_stale = true;
    std::optional<quint32> m_group;
};

}  // namespace velto
