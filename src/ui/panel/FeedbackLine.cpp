#include "ui/panel/FeedbackLine.h"

#include "core/audio/VolumeHUDState.h"
#include "ui/kit/FeedbackToast.h"
#include "ui/kit/NotchPalette.h"
#include "ui/kit/RevealInFinderLink.h"
#include "ui/kit/Stack.h"
#include "ui/kit/SymbolView.h"
#include "ui/kit/Text.h"
#include "ui/panel/PulsingDot.h"
#include "ui/panel/VolumeHUDRow.h"

namespace velto {

FeedbackLine::FeedbackLine(const ActivityEvent& event, Workspace* workspace, QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TranslucentBackground);
    m_symbol = new kit::SymbolView(QString(), 12);
    m_title = new kit::Text(QString(), 12, kit::Weight::medium);
    m_title->setColor(kit::white(0.92));
    m_title->setLineLimit(1);
    m_link = new kit::RevealInFinderLink({}, true, workspace);
    m_row = kit::container(kit::Stack::horizontal(7).padding(14, 0, 14, 0).add(m_symbol).add(m_title).add(m_link));
    kit::Stack::horizontal().spring().add(m_row).spring().install(this);
    setFixedHeight(kHeight);
    setEvent(event);
}

void FeedbackLine::setEvent(const ActivityEvent& event) {
    m_event = event;
    m_symbol->setName(event.symbol);
    m_symbol->setColor(kit::FeedbackToast::styleColor(event.style));
    m_title->setText(event.title);
    // One element for assistive technology; the detail is not shown here.
    setAccessibleName(event.title);
    refreshFiles();
}

void FeedbackLine::refreshFiles() {
    const auto files = kit::existingFiles(m_event);
    m_link->setUrls(files.value_or(QList<QUrl>{}));
    m_link->setVisible(files.has_value());
}

void FeedbackLine::showEvent(QShowEvent*) { refreshFiles(); }

QRect FeedbackLine::contentRect() const { return m_row->geometry(); }

}  // namespace velto
