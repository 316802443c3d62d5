#pragma once

#include "platform/DragMonitor.h"

namespace velto {

// A drag selection driven by a test or a probe.
class MemoryDragMonitor final : public DragMonitor {
    Q_OBJECT
public:
    using DragMonitor::DragMonitor;

    bool isAvailable() const override { return true; }
    quint64 changeCount() const override { return m_count; }
    QStringList offeredTypes() const override {
        ++m_typeReads;
        return m_types;
    }

    // A drag source takes the selection offering these types.
    void beginDrag(QStringList types) {
        ++m_count;
        m_types = std::move(types);
        Q_EMIT changed();
        Q_EMIT offeredTypesChanged();
    }
    // The current source changes its offer without a new drag.
    void setOfferedTypes(QStringList types) {
        m_types = std::move(types);
        Q_EMIT offeredTypesChanged();
    }
    // How many times the offered types were read.
    int typeReads() const { return m_typeReads; }

private:
    quint64 m_count = 0;
    QStringList m_types;
    mutable int m_typeReads = 0;
};

}  // namespace velto
