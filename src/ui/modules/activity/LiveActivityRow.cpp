#include "ui/modules/activity/LiveActivityRow.h"

#include "ui/kit/NotchIconButton.h"
#include "ui/kit/Stack.h"
#include "ui/modules/activity/ActivityListing.h"
#include "ui/panel/LiveActivityChip.h"

namespace velto {

LiveActivityRow::LiveActivityRow(const LiveActivity& activity, Clock& clock,
                                 std::function<void(const QString& id)> cancel, QWidget* parent)
    : QWidget(parent) {
    m_chip = new LiveActivityChip(activity, clock);
    m_cancel = new kit::NotchIconButton(QStringLiteral("xmark"), activity_texts::cancel, 20,
                                   [this, cancel = std::move(cancel)] { cancel(m_chip->activity().id); });
    kit::Stack::horizontal().padding(0, 4).add(m_chip).spring().add(m_cancel).install(this);
    m_cancel->setVisible(activity.isCancellable);
}

void LiveActivityRow::setActivity(const LiveActivity& activity) {
    m_chip->setActivity(activity);
    m_cancel->setVisible(activity.isCancellable);
}

const LiveActivity& LiveActivityRow::activity() const { return m_chip->activity(); }

kit::NotchIconButton* LiveActivityRow::cancelButton() const { return m_cancel->isHidden() ? nullptr : m_cancel; }

}  // namespace velto
