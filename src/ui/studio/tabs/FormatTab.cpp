#include "ui/studio/tabs/FormatTab.h"

#include "ui/kit/SymbolCatalog.h"
#include "ui/studio/StudioEditorModel.h"
#include "ui/studio/StudioPanels.h"
#include "ui/studio/StudioWidgets.h"
#include "ui/studio/tabs/TabControls.h"

#include <QAbstractButton>
#include <QPainter>

namespace velto {

using namespace studiotabs;

namespace {

// A row of the format inspector: the aspect's outline, its title and detail, a check when chosen.
class AspectRow : public QAbstractButton {
public:
    AspectRow(StudioAspect aspect, std::function<bool()> selected) : m_aspect(aspect), m_selected(std::move(selected)) {
        setFixedHeight(40);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setAccessibleName(studioAspect::title(aspect));
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QSizeF icon = m_aspect == StudioAspect::horizontal ? QSizeF(34, 20)
                            : m_aspect == StudioAspect::vertical ? QSizeF(18, 32)
                                                                 : QSizeF(26, 26);
        const QRectF iconRect(20 - icon.width() / 2, height() / 2.0 - icon.height() / 2, icon.width(), icon.height());
        drawOutline(painter, iconRect, 3, 1.5, studio_colours::secondary(palette()));
        QFont title = painter.font();
        title.setPixelSize(13);
        title.setWeight(QFont::Medium);
        painter.setFont(title);
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(QRectF(52, 3, width() - 80, 18), Qt::AlignLeft | Qt::AlignVCenter, studioAspect::title(m_aspect));
        QFont caption = painter.font();
        caption.setPixelSize(11);
        caption.setWeight(QFont::Normal);
        painter.setFont(caption);
        painter.setPen(studio_colours::secondary(palette()));
        painter.drawText(QRectF(52, 21, width() - 80, 16), Qt::AlignLeft | Qt::AlignVCenter,
                         studio_listing::aspectDetail(m_aspect));
        if (m_selected())
            kit::drawSymbol(painter, QRectF(width() - 24, 0, 20, height()), u"checkmark", 13,
                            palette().color(QPalette::Highlight));
    }

private:
    StudioAspect m_aspect;
    std::function<bool()> m_selected;
};

class FormatInspector final : public InspectorPage {
public:
    explicit FormatInspector(StudioEditorModel& model) : m(model) {
        auto* layout = column(this);
        auto* card = new StudioCard(studio_texts::formatCard, QStringLiteral("aspectratio"));
        for (StudioAspect aspect : allStudioAspects) {
            auto* row = new AspectRow(aspect, [this, aspect] { return m.project().style.aspect == aspect; });
            connect(row, &QAbstractButton::clicked, this,
                    [this, aspect] { m.edit([aspect](StudioProject& p) { p.style.aspect = aspect; }); });
            card->content()->addWidget(row);
        }
        layout->addWidget(card);
        layout->addStretch(1);
    }

    void sync() override {
        for (QWidget* child : findChildren<QAbstractButton*>()) child->update();
    }

private:
    StudioEditorModel& m;
};

}  // namespace

InspectorPage* makeFormatTab(StudioEditorModel& model) { return new FormatInspector(model); }

}  // namespace velto
