#include "ui/studio/tabs/CursorTab.h"

#include "ui/kit/SymbolCatalog.h"
#include "ui/studio/StudioEditorModel.h"
#include "ui/studio/StudioPanels.h"
#include "ui/studio/StudioWidgets.h"
#include "ui/studio/tabs/TabControls.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace velto {

using namespace studiotabs;

namespace {

// A pointer-style tile: its symbol over its title, outlined when chosen.
class CursorTile : public QAbstractButton {
public:
    CursorTile(QString symbol, double turn, QString title, std::function<bool()> selected)
        : m_symbol(std::move(symbol)), m_turn(turn), m_title(std::move(title)), m_selected(std::move(selected)) {
        setFixedHeight(62);
        setMinimumWidth(10);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setAccessibleName(m_title);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF r(rect());
        QPainterPath shape;
        shape.addRoundedRect(r, 9, 9);
        QColor back = palette().color(QPalette::WindowText);
        back.setAlphaF(0.04);
        painter.fillPath(shape, back);
        const QColor text = palette().color(QPalette::WindowText);
        const double extent = kit::symbolExtent(18);
        const QRectF symbolRect(r.center().x() - extent / 2, 10, extent, extent);
        painter.save();
        painter.translate(symbolRect.center());
        painter.rotate(m_turn);
        painter.translate(-symbolRect.center());
        kit::drawSymbol(painter, symbolRect, m_symbol, 18, text);
        painter.restore();
        QFont font = painter.font();
        font.setPixelSize(11);
        painter.setFont(font);
        painter.setPen(text);
        painter.drawText(QRectF(0, symbolRect.bottom() + 4, r.width(), 16), Qt::AlignHCenter | Qt::AlignTop, m_title);
        drawOutline(painter, r, 9, 2, m_selected() ? palette().color(QPalette::Highlight) : QColor(Qt::transparent));
    }

private:
    QString m_symbol;
    double m_turn;
    QString m_title;
    std::function<bool()> m_selected;
};

class CursorInspector final : public InspectorPage {
public:
    explicit CursorInspector(StudioEditorModel& model) : m(model) {
        auto* layout = column(this);
        auto* style = new StudioCard(studio_texts::styleCard, QStringLiteral("cursorarrow"));
        auto* grid = new QGridLayout;
        grid->setVerticalSpacing(8);
        const struct {
            StudioCursorStyle style;
            const char* name;
            double turn;
        } tiles[] = {{StudioCursorStyle::macOS, "cursorarrow", 0},
                     {StudioCursorStyle::rounded, "location.north.fill", -30},
                     {StudioCursorStyle::touch, "circle", 0},
                     {StudioCursorStyle::hidden, "eye.slash", 0}};
        int i = 0;
        for (const auto& t : tiles) {
            const StudioCursorStyle value = t.style;
            auto* tile = new CursorTile(QString::fromLatin1(t.name), t.turn, studioCursorStyle::title(value),
                                        [this, value] { return m.project().style.cursor == value; });
            connect(tile, &QAbstractButton::clicked, this,
                    [this, value] { m.edit([value](StudioProject& p) { p.style.cursor = value; }); });
            grid->addWidget(tile, i / 2, i % 2);
            ++i;
        }
        style->content()->addLayout(grid);
        m_size = new ValueSlider(
            studio_texts::size, 0.8, 3, studio_listing::factor, [this] { return m.project().style.cursorScale; },
            [this](double v) { m.edit([v](StudioProject& p) { p.style.cursorScale = v; }); });
        style->content()->addWidget(m_size);
        layout->addWidget(style);

        auto* click = new StudioCard(studio_texts::clickCard, QStringLiteral("hand.tap"));
        m_press = checkBox(studio_texts::cursorPress);
        connect(m_press, &QCheckBox::toggled, this,
                [this](bool on) { m.edit([on](StudioProject& p) { p.style.cursorPress = on; }); });
        m_ripple = checkBox(studio_texts::clickRipple);
        connect(m_ripple, &QCheckBox::toggled, this,
                [this](bool on) { m.edit([on](StudioProject& p) { p.style.clickRipple = on; }); });
        click->content()->addWidget(m_press);
        click->content()->addWidget(m_ripple);
        layout->addWidget(click);
        m_note = captionLabel(studio_texts::noCursorPath);
        layout->addWidget(m_note);
        layout->addStretch(1);
        sync();
    }

    void sync() override {
        m_size->sync();
        const QSignalBlocker pressBlocker(m_press), rippleBlocker(m_ripple);
        m_press->setChecked(m.project().style.cursorPress);
        m_ripple->setChecked(m.project().style.clickRipple);
        m_note->setVisible(m.project().track->samples.empty());
        for (QWidget* child : findChildren<QAbstractButton*>()) child->update();
    }

private:
    StudioEditorModel& m;
    ValueSlider* m_size;
    QCheckBox* m_press;
    QCheckBox* m_ripple;
    QLabel* m_note;
};

}  // namespace

InspectorPage* makeCursorTab(StudioEditorModel& model) { return new CursorInspector(model); }

}  // namespace velto
