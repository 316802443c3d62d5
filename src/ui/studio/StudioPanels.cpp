#include "ui/studio/StudioPanels.h"

#include "ui/kit/SymbolCatalog.h"
#include "ui/studio/StudioEditorModel.h"
#include "ui/studio/tabs/FrameTab.h"
#include "ui/studio/tabs/CutTab.h"
#include "ui/studio/tabs/ZoomTab.h"
#include "ui/studio/tabs/CursorTab.h"
#include "ui/studio/tabs/FormatTab.h"
#include "ui/studio/tabs/AudioTab.h"
#include "ui/studio/tabs/KeysTab.h"

#include <QLabel>
#include <QVBoxLayout>

#include <array>

namespace velto {

InspectorPage* makeInspectorPage(StudioEditorModel& model) {
    switch (model.tab()) {
    case StudioTab::frame: return makeFrameTab(model);
    case StudioTab::cut: return makeCutTab(model);
    case StudioTab::zoom: return makeZoomTab(model);
    case StudioTab::cursor: return makeCursorTab(model);
    case StudioTab::format: return makeFormatTab(model);
    case StudioTab::audio: return makeAudioTab(model);
    case StudioTab::keys: return makeKeysTab(model);
    }
    return makeFrameTab(model);
}

StudioInspector::StudioInspector(StudioEditorModel& model, QWidget* parent) : QWidget(parent), m_model(model) {
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(16, 16, 16, 16);
    m_layout->setSpacing(18);
    m_header = new QLabel;
    QFont font = m_header->font();
    font.setPixelSize(15);
    font.setWeight(QFont::DemiBold);
    m_header->setFont(font);
    m_layout->addWidget(m_header);
    connect(&m_model, &StudioEditorModel::tabChanged, this, [this] { showTab(); });
    connect(&m_model, &StudioEditorModel::projectChanged, this, [this] {
        if (m_page) m_page->sync();
    });
    showTab();
}

void StudioInspector::showTab() {
    const StudioTab tab = m_model.tab();
    const QString title = studio_listing::tabTitle(tab);
    m_header->setText(QStringLiteral("<span style=\"font-family:'%1'\">%2</span>&nbsp;%3")
                          .arg(kit::SymbolCatalog::font(15).family(),
                               QString::fromUcs4(std::array<char32_t, 1>{
                                                     kit::SymbolCatalog::glyph(studio_listing::tabSymbol(tab))}
                                                     .data(),
                                                 1),
                               title.toHtmlEscaped()));
    m_header->setAccessibleName(title);
    InspectorPage*& page = m_pages[tab];
    if (!page) {
        page = makeInspectorPage(m_model);
        m_layout->addWidget(page, 1);
    } else {
        page->sync();
    }
    if (m_page && m_page != page) m_page->hide();
    m_page = page;
    // Shown now rather than on the next turn of the event loop: the tab changed at once.
    page->show();
}

}  // namespace velto
