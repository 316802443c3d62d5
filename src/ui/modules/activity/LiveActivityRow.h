#pragma once

#include "core/activity/LiveActivity.h"

#include <QWidget>

#include <functional>

namespace velto {

class Clock;
class LiveActivityChip;
namespace kit {
class NotchIconButton;
}  // namespace kit

// One running item: its chip and, when it can be cancelled, the cancel button.
class LiveActivityRow : public QWidget {
    Q_OBJECT
public:
    LiveActivityRow(const LiveActivity& activity, Clock& clock, std::function<void(const QString& id)> cancel,
                    QWidget* parent = nullptr);
    void setActivity(const LiveActivity& activity);
    const LiveActivity& activity() const;
    LiveActivityChip* chip() const { return m_chip; }
    // None while the item cannot be cancelled.
    kit::NotchIconButton* cancelButton() const;

private:
    LiveActivityChip* m_chip;
    kit::NotchIconButton* m_cancel;
};

}  // namespace velto
