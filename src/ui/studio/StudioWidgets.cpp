#include "ui/studio/StudioWidgets.h"

#include "ui/kit/NotchPalette.h"
#include "ui/kit/SymbolCatalog.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QSlider>
#include <QStyleOptionToolButton>
#include <QStylePainter>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace velto {

namespace studio_colours {

QPalette palette(bool dark, const QPalette& base) {
    const QColor window = dark ? kit::srgb(0.16, 0.16, 0.17) : kit::srgb(0.93, 0.93, 0.94);
    const QColor control = dark ? kit::srgb(0.2, 0.2, 0.21) : kit::srgb(1, 1, 1);
    const QColor text = dark ? kit::srgb(0.92, 0.92, 0.93) : kit::srgb(0.1, 0.1, 0.11);
    QPalette p = base;
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::Button, dark ? kit::srgb(0.3, 0.3, 0.31) : kit::srgb(0.98, 0.98, 0.98));
    p.setColor(QPalette::Base, control);
    p.setColor(QPalette::AlternateBase, dark ? kit::srgb(0.11, 0.11, 0.12) : kit::srgb(0.84, 0.84, 0.86));
    p.setColor(QPalette::Highlight, kit::srgb(0.04, 0.52, 1.0));
    p.setColor(QPalette::HighlightedText, kit::srgb(1, 1, 1));
    p.setColor(QPalette::PlaceholderText, dark ? kit::white(0.55) : kit::black(0.5));
    p.setColor(QPalette::Mid, dark ? kit::white(0.12) : kit::black(0.12));
    p.setColor(QPalette::Light, dark ? kit::srgb(0.26, 0.26, 0.27) : kit::srgb(1, 1, 1));
    p.setColor(QPalette::Dark, dark ? kit::black(0.5) : kit::black(0.25));
    p.setColor(QPalette::ToolTipBase, control);
    p.setColor(QPalette::ToolTipText, text);
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, dark ? kit::white(0.3) : kit::black(0.3));
    return p;
}

QColor secondary(const QPalette& p) { return p.color(QPalette::PlaceholderText); }

QColor underPage(const QPalette& p) { return p.color(QPalette::AlternateBase); }

}  // namespace studio_colours

QLabel* secondaryLabel(const QString& text, int pixels) {
    auto* label = new QLabel(text);
    // A role, not a colour.
    label->setForegroundRole(QPalette::PlaceholderText);
    QFont f = label->font();
    f.setPixelSize(pixels);
    label->setFont(f);
    return label;
}

QIcon symbolIcon(const QString& name, double points, const QColor& colour) {
    const int side = int(std::ceil(kit::symbolExtent(points)));
    QIcon icon;
    for (QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled}) {
        QPixmap pixmap(side * 2, side * 2);
        pixmap.setDevicePixelRatio(2);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        QColor c = colour;
        if (mode == QIcon::Disabled) c.setAlphaF(c.alphaF() * 0.35);
        kit::drawSymbol(painter, QRectF(0, 0, side, side), name, points, c);
        painter.end();
        icon.addPixmap(pixmap, mode);
    }
    return icon;
}

StudioCard::StudioCard(const QString& title, const QString& symbol, QWidget* parent) : QFrame(parent) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(12, 12, 12, 12);
    outer->setSpacing(10);
    auto* header = new QHBoxLayout;
    header->setSpacing(6);
    if (!symbol.isEmpty()) {
        auto* icon = new QLabel;
        icon->setPixmap(symbolIcon(symbol, 12.5, studio_colours::secondary(palette())).pixmap(QSize(16, 16)));
        header->addWidget(icon);
    }
    m_title = new QLabel(title);
    QFont font = m_title->font();
    font.setPixelSize(13);
    font.setWeight(QFont::DemiBold);
    m_title->setFont(font);
    header->addWidget(m_title);
    header->addStretch(1);
    outer->addLayout(header);
    m_content = new QVBoxLayout;
    m_content->setSpacing(10);
    outer->addLayout(m_content);
    setAccessibleName(title);
}

void StudioCard::setTitle(const QString& title) {
    m_title->setText(title);
    setAccessibleName(title);
}

void StudioCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    painter.fillPath(shape, palette().color(QPalette::Base));
    QColor outline = palette().color(QPalette::WindowText);
    outline.setAlphaF(0.06);
    painter.setPen(QPen(outline, 1));
    painter.drawPath(shape);
}

ValueSlider::ValueSlider(const QString& title, double minimum, double maximum, std::function<QString(double)> format,
                         std::function<double()> get, std::function<void(double)> set, QWidget* parent)
    : QWidget(parent),
      m_minimum(minimum),
      m_maximum(maximum),
      m_format(std::move(format)),
      m_get(std::move(get)),
      m_set(std::move(set)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto* row = new QHBoxLayout;
    auto* name = new QLabel(title);
    row->addWidget(name);
    row->addStretch(1);
    m_value = new QLabel;
    m_value->setForegroundRole(QPalette::PlaceholderText);
    QFont digits = m_value->font();
    m_value->setFont(digits);
    row->addWidget(m_value);
    column->addLayout(row);
    m_slider = new QSlider(Qt::Horizontal);
    m_slider->setRange(0, steps);
    m_slider->setAccessibleName(title);
    m_slider->setFocusPolicy(Qt::NoFocus);
    column->addWidget(m_slider);
    setAccessibleName(title);
    connect(m_slider, &QSlider::valueChanged, this, [this](int position) {
        const double v = value(position);
        m_value->setText(m_format(v));
        m_set(v);
    });
    sync();
}

int ValueSlider::position(double v) const {
    if (!(m_maximum > m_minimum) || !std::isfinite(v)) return 0;
    return int(std::lround(std::clamp((v - m_minimum) / (m_maximum - m_minimum), 0.0, 1.0) * steps));
}

double ValueSlider::value(int pos) const { return m_minimum + (m_maximum - m_minimum) * double(pos) / steps; }

void ValueSlider::sync() {
    const double v = m_get();
    const QSignalBlocker blocker(m_slider);
    m_slider->setValue(position(v));
    m_value->setText(m_format(v));
    m_slider->setAccessibleDescription(m_value->text());
}

QString ValueSlider::valueText() const { return m_value->text(); }

namespace {

// A segment whose choice shows: Fusion draws a checked tool button only a shade darker, which in
// the dark palette is hard to tell from the others. The chosen one takes the accent.
class SegmentButton final : public QToolButton {
public:
    using QToolButton::QToolButton;

protected:
    void paintEvent(QPaintEvent* event) override {
        if (!isChecked()) {
            QToolButton::paintEvent(event);
            return;
        }
        QStylePainter painter(this);
        QStyleOptionToolButton option;
        initStyleOption(&option);
        option.palette.setColor(QPalette::Button, palette().color(QPalette::Highlight));
        option.palette.setColor(QPalette::ButtonText, palette().color(QPalette::HighlightedText));
        painter.drawComplexControl(QStyle::CC_ToolButton, option);
    }
};

}  // namespace

StudioSegmented::StudioSegmented(const QString& accessibleName, const QStringList& titles,
                                 std::function<void(int)> chosen, QWidget* parent)
    : QWidget(parent), m_group(new QButtonGroup(this)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_group->setExclusive(false);
    for (int i = 0; i < titles.size(); ++i) {
        auto* button = new SegmentButton;
        button->setText(titles[i]);
        button->setAccessibleName(titles[i]);
        button->setCheckable(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        button->setAutoRaise(false);
        m_group->addButton(button, i);
        row->addWidget(button, 1);
    }
    setAccessibleName(accessibleName);
    // Toggled rather than clicked: a screen reader's action toggles the segment without a click.
    // The view shows the model's value again once it took the choice.
    for (QAbstractButton* button : m_group->buttons()) {
        const int id = m_group->id(button);
        connect(button, &QAbstractButton::toggled, this, [button, id, chosen](bool on) {
            if (!on) {
                // The chosen segment stays chosen when it is pressed again.
                const QSignalBlocker blocker(button);
                button->setChecked(true);
                return;
            }
            chosen(id);
        });
    }
}

void StudioSegmented::setCurrent(int index) {
    for (QAbstractButton* b : m_group->buttons()) {
        const QSignalBlocker blocker(b);
        b->setChecked(m_group->id(b) == index);
    }
}

int StudioSegmented::current() const {
    for (QAbstractButton* b : m_group->buttons())
        if (b->isChecked()) return m_group->id(b);
    return -1;
}

QAbstractButton* StudioSegmented::segment(int index) const { return m_group->button(index); }

}  // namespace velto
