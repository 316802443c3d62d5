#include "ui/modules/calendar/CalendarConnectView.h"

#include "core/permissions/PermissionKind.h"
#include "system/calendar/CalendarService.h"
#include "system/permissions/PermissionsCenter.h"
#include "ui/kit/NotchActionButton.h"
#include "ui/kit/NotchIconButton.h"
#include "ui/kit/NotchPalette.h"
#include "ui/kit/Stack.h"
#include "ui/kit/Text.h"
#include "ui/calendar/GoogleCalendarWindow.h"

namespace velto {

namespace connect_texts {
const QString heading = QStringLiteral("Conecte sua agenda");
const QString explanation = QStringLiteral(
    "Veja compromissos, contagem regressiva e entre em reuniões com um clique. Os dados ficam no seu computador.");
const QString unlock = QStringLiteral("Liberar Calendário do sistema");
const QString desktop = QStringLiteral("Calendário do sistema");
const QString google = QStringLiteral("Google Agenda");
}  // namespace connect_texts

CalendarConnectView::CalendarConnectView(CalendarService& calendar, PermissionsCenter& permissions, QWidget* parent)
    : QWidget(parent), m_calendar(calendar), m_permissions(permissions) {
    m_heading = new kit::Text(connect_texts::heading, 15, kit::Weight::semibold);
    auto* text = new kit::Text(connect_texts::explanation, 12);
    text->setRole(kit::PaletteRole::secondary);
    text->setAlignment(Qt::AlignHCenter);
    text->setWrapWidth(kTextWidth);
    text->setFixedWidth(kTextWidth);
    m_access = new kit::NotchActionButton(connect_texts::desktop, QStringLiteral("calendar"), true, false, [this] {
        const PermissionStatus::Case access = m_calendar.access().which();
        if (access == PermissionStatus::Case::denied || access == PermissionStatus::Case::restricted) {
            m_permissions.openSystemSettings(PermissionKind::calendar);
            return;
        }
        CalendarService* calendar = &m_calendar;
        m_calendar.requestAccess([calendar] { calendar->start(); });
    });
    m_google = new kit::NotchActionButton(connect_texts::google, QStringLiteral("g.circle"), false, false, [this] {
        GoogleCalendarWindow::open(m_calendar, kit::paletteOf(this).isDark);
    });
    auto buttons = kit::Stack::horizontal(8).spring().add(m_access).add(m_google).spring();
    auto column = kit::Stack::vertical(8).add(m_heading).add(text).space(4).add(buttons.layout());
    kit::Stack::vertical().spring().add(column.layout()).spring().install(this);
    column.layout()->setAlignment(Qt::AlignHCenter);
    connect(&m_calendar, &CalendarService::accessChanged, this, &CalendarConnectView::refresh);
    refresh();
}

void CalendarConnectView::refresh() {
    const PermissionStatus::Case access = m_calendar.access().which();
    const bool blocked = access == PermissionStatus::Case::denied || access == PermissionStatus::Case::restricted;
    m_access->setTitle(blocked ? connect_texts::unlock : connect_texts::desktop);
    m_access->setSymbol(blocked ? QStringLiteral("lock.open") : QStringLiteral("calendar"));
}

}  // namespace velto
