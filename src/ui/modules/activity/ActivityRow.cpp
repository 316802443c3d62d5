#include "ui/modules/activity/ActivityRow.h"

#include "core/support/AppLocale.h"
#include "platform/Workspace.h"
#include "ui/kit/Stack.h"
#include "ui/kit/SymbolView.h"
#include "ui/kit/Text.h"
#include "ui/modules/activity/ActivityListing.h"
#include "ui/modules/activity/RevealFilesButton.h"
#include "ui/modules/activity/SymbolDisc.h"

#include <QLocale>

namespace velto {

ActivityRow::ActivityRow(const ActivityEvent& event, bool compact, Workspace& workspace, QWidget* parent)
    : QWidget(parent), m_compact(compact), m_workspace(workspace) {
    m_badge = new SymbolDisc;
    m_title = new kit::Text(QString(), 12, kit::Weight::medium);
    m_title->setLineLimit(1);
    m_detail = new kit::Text(QString(), 10.5);
    m_detail->setRole(kit::PaletteRole::secondary);
    m_detail->setLineLimit(1);
    m_reveal = new RevealFilesButton;
    // The files are looked at again on each click: some may have gone since the result.
    m_reveal->setAction([this] { m_workspace.reveal(revealTargets(m_event)); });
    m_time = new kit::Text(QString(), 10.5, kit::Weight::medium);
    m_time->setRole(kit::PaletteRole::tertiary);

    auto column = kit::Stack::vertical(0).crossAlignment(Qt::AlignLeft).add(m_title).add(m_detail);
    kit::Stack::horizontal(9)
        .add(m_badge)
        .add(kit::container(column))
        .space(8)
        .spring()
        .add(m_reveal)
        .add(m_time)
        .install(this);
    setEvent(event);
}

void ActivityRow::setEvent(const ActivityEvent& event) {
    m_event = event;
    refresh(m_now.isValid() ? m_now : event.date);
}

void ActivityRow::refresh(const QDateTime& now) {
    m_now = now;
    const ActivityRowContent content = activityRowContent(m_event, m_compact, now, appLocale());
    m_badge->setSymbol(content.symbol, content.tint);
    m_title->setText(content.title);
    m_detail->setText(content.detail.value_or(QString()));
    m_detail->setVisible(content.detail.has_value());
    m_reveal->setVisible(content.showsReveal);
    m_time->setText(content.time);
    setAccessibleName(content.accessibleName);
}

QColor ActivityRow::symbolTint() const { return m_badge->tint(); }

}  // namespace velto
