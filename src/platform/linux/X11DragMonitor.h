#pragma once

#include "platform/DragMonitor.h"

#include <memory>

namespace velto {

class XcbConnection;

// XDND: a drag source takes the XdndSelection when a drag starts (seen through XFixes) and
// lists its types in XdndTypeList on its window; a source that lists three types or fewer may
// skip that property, so the selection's TARGETS are asked for as well.
class X11DragMonitor final : public DragMonitor {
    Q_OBJECT
public:
    explicit X11DragMonitor(QObject* parent = nullptr);
    ~X11DragMonitor() override;

    bool isAvailable() const override { return m_window != 0; }
    quint64 changeCount() const override { return m_changeCount; }
    QStringList offeredTypes() const override;

private:
    void handle(const void* event);
    QStringList readAtomList(uint32_t window, uint32_t property, bool remove) const;

    std::shared_ptr<XcbConnection> m_x;
    uint32_t m_window = 0;
    uint8_t m_fixesEvent = 0;
    uint32_t m_selection = 0, m_typeList = 0, m_targets = 0, m_property = 0;
    uint32_t m_owner = 0;
    uint32_t m_requestTime = 0;
    QStringList m_ownerTargets;
    quint64 m_changeCount = 0;
    int m_token = 0;
};

}  // namespace velto
