#pragma once

#include "platform/WindowList.h"

#include <memory>

namespace velto {

class XcbConnection;

// The EWMH client list of the running window manager, with each window's geometry, owner,
// class and state.
class X11WindowList final : public WindowList {
    Q_OBJECT
public:
    explicit X11WindowList(QObject* parent = nullptr);
    ~X11WindowList() override;

    bool isAvailable() const override;
    std::vector<WindowInfo> windows() const override;
    std::optional<quint32> activeWindow() const override;
    std::optional<WindowInfo> window(quint32 id) const override;
    bool requestActivation(quint32 id) override;
    bool requestIconify(quint32 id) override;
    bool requestClose(quint32 id) override;

private:
    // The windows' descriptions in the order of `ids`, in one round trip.
    std::vector<WindowInfo> describe(const std::vector<quint32>& ids) const;
    struct Impl;
    std::unique_ptr<Impl> d;
};

}  // namespace velto
