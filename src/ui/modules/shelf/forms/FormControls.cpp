#include "ui/modules/shelf/forms/FormControls.h"

#include "ui/kit/ContentImage.h"
#include "ui/kit/Fonts.h"
#include "ui/kit/NotchActionButton.h"
#include "ui/kit/NotchPalette.h"
#include "ui/kit/RepeatingClock.h"
#include "ui/kit/Text.h"

#include <QAbstractItemView>
#include <QFontMetricsF>
#include <QEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionSlider>
#include <QStyleOptionSpinBox>

#include <cmath>

namespace velto {

namespace {

// Re-applies the notch palette to one control whenever it may have changed.
class PaletteFollower : public QObject {
public:
    PaletteFollower(QWidget* control, kit::PaletteRole text) : QObject(control), m_control(control), m_text(text) {
        control->installEventFilter(this);
        apply();
    }

    bool eventFilter(QObject* watched, QEvent* e) override {
        if (watched == m_control && (e->type() == kit::paletteChangeEvent() || e->type() == QEvent::ParentChange ||
                                     e->type() == QEvent::Show || e->type() == QEvent::Polish))
            apply();
        return false;
    }

    void apply() {
        const kit::NotchPalette& pal = kit::paletteOf(m_control);
        QPalette qp = m_control->palette();
        const QColor text = pal.color(m_text);
        // The style's fields and buttons sit on the notch's inset surface; nothing paints opaque.
        qp.setColor(QPalette::WindowText, text);
        qp.setColor(QPalette::Text, text);
        qp.setColor(QPalette::ButtonText, text);
        qp.setColor(QPalette::PlaceholderText, pal.tertiary);
        qp.setColor(QPalette::Base, pal.surface);
        qp.setColor(QPalette::AlternateBase, pal.surfaceHover);
        qp.setColor(QPalette::Button, pal.surface);
        qp.setColor(QPalette::Window, pal.isDark ? kit::srgb(0.12, 0.12, 0.13) : kit::srgb(0.97, 0.97, 0.98));
        qp.setColor(QPalette::Light, pal.surfaceHover);
        qp.setColor(QPalette::Midlight, pal.surfaceHover);
        qp.setColor(QPalette::Mid, pal.separator);
        qp.setColor(QPalette::Dark, pal.separator);
        qp.setColor(QPalette::Shadow, kit::black(0.3));
        qp.setColor(QPalette::Highlight, pal.accent);
        qp.setColor(QPalette::HighlightedText, pal.onAccent);
        for (const auto group : {QPalette::Disabled}) {
            QColor dim = text;
            dim.setAlphaF(text.alphaF() * 0.5f);
            qp.setColor(group, QPalette::WindowText, dim);
            qp.setColor(group, QPalette::Text, dim);
            qp.setColor(group, QPalette::ButtonText, dim);
        }
        if (qp != m_control->palette()) m_control->setPalette(qp);
    }

private:
    QWidget* m_control;
    kit::PaletteRole m_text;
};

}  // namespace

void followNotchPalette(QWidget* control, kit::PaletteRole text) {
    control->setFont(kit::systemFont(11));
    new PaletteFollower(control, text);
}

kit::Text* formText(const QString& text, double points, kit::Weight weight, const kit::Ink& ink, bool wraps) {
    auto* t = new kit::Text(text, points, weight);
    t->setInk(ink);
    if (wraps) t->setWrapWidth(4000);
    else t->setLineLimit(1);
    return t;
}

namespace {

class FadedInk : public QObject {
public:
    FadedInk(kit::Text* text, kit::PaletteRole role, double opacity)
        : QObject(text), m_text(text), m_role(role), m_opacity(opacity) {
        text->installEventFilter(this);
        apply();
    }
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (watched == m_text && (e->type() == kit::paletteChangeEvent() || e->type() == QEvent::ParentChange ||
                                  e->type() == QEvent::Show))
            apply();
        return false;
    }

private:
    void apply() {
        QColor c = kit::paletteOf(m_text).color(m_role);
        c.setAlphaF(float(c.alphaF() * m_opacity));
        if (c != m_text->color()) m_text->setColor(c);
    }
    kit::Text* m_text;
    kit::PaletteRole m_role;
    double m_opacity;
};

}  // namespace

MiddleElidedText::MiddleElidedText(const QString& text, double points, kit::PaletteRole role, QWidget* parent)
    : QWidget(parent), m_text(text), m_font(kit::systemFont(points)), m_role(role) {
    setAccessibleName(text);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QSize MiddleElidedText::sizeHint() const {
    const QFontMetricsF fm(m_font);
    return QSize(int(std::ceil(fm.horizontalAdvance(m_text))) + 1, int(std::ceil(fm.height())));
}

QSize MiddleElidedText::minimumSizeHint() const { return QSize(20, sizeHint().height()); }

void MiddleElidedText::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setFont(m_font);
    p.setPen(kit::paletteOf(this).color(m_role));
    const QFontMetricsF fm(m_font);
    p.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, fm.elidedText(m_text, Qt::ElideMiddle, width()));
}

void fadeRole(kit::Text* text, kit::PaletteRole role, double opacity) { new FadedInk(text, role, opacity); }

QLineEdit* formLineEdit(const QString& placeholder, int width, std::function<void(const QString&)> changed) {
    auto* edit = new QLineEdit;
    edit->setPlaceholderText(placeholder);
    edit->setAccessibleName(placeholder);
    edit->setFixedSize(width, 22);
    edit->setFocusPolicy(Qt::ClickFocus);
    QObject::connect(edit, &QLineEdit::textChanged, edit, [changed = std::move(changed)](const QString& t) {
        if (changed) changed(t);
    });
    followNotchPalette(edit);
    return edit;
}

FormSpinner::FormSpinner(QWidget* parent) : QWidget(parent), m_spin(new kit::RepeatingClock(this, 1.0)) {
    setFixedSize(16, 16);
    setAccessibleName(QStringLiteral("Carregando"));
    static_cast<kit::RepeatingClock*>(m_spin)->start();
}

FormSpinner::~FormSpinner() { delete m_spin; }

void FormSpinner::paintEvent(QPaintEvent*) {
    QPainter p(this);
    kit::drawSpinner(p, QRectF(rect()), static_cast<kit::RepeatingClock*>(m_spin)->phase(),
                     kit::paletteOf(this).secondary);
}

// ---- slider -------------------------------------------------------------------------------------

FormSlider::FormSlider(double minimum, double maximum, double value, std::function<void(double)> changed,
                       QWidget* parent)
    : QSlider(Qt::Horizontal, parent), m_changed(std::move(changed)) {
    setRange(int(std::lround(minimum * 100)), int(std::lround(maximum * 100)));
    setFraction(value);
    setFocusPolicy(Qt::NoFocus);
    connect(this, &QSlider::valueChanged, this, [this](int v) {
        if (m_changed) m_changed(v / 100.0);
    });
    followNotchPalette(this);
}

void FormSlider::setFraction(double v) {
    const QSignalBlocker quiet(this);
    setValue(int(std::lround(v * 100)));
    update();
    kit::contentChanged(this);
}

QSize FormSlider::sizeHint() const { return QSize(170, 16); }

void FormSlider::paintEvent(QPaintEvent*) {
    const kit::NotchPalette& pal = kit::paletteOf(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled()) p.setOpacity(kit::disabledOpacity(pal));
    constexpr double knob = 12;
    const QRectF track(knob / 2, height() / 2.0 - 1.5, width() - knob, 3);
    const double span = std::max(1, maximum() - minimum());
    const double t = double(value() - minimum()) / span;
    const double x = track.left() + t * track.width();
    QPainterPath full;
    full.addRoundedRect(track, 1.5, 1.5);
    p.fillPath(full, pal.separator);
    QPainterPath done;
    done.addRoundedRect(QRectF(track.left(), track.top(), x - track.left(), track.height()), 1.5, 1.5);
    p.fillPath(done, pal.primary);
    const QRectF k(x - knob / 2, height() / 2.0 - knob / 2, knob, knob);
    p.setPen(QPen(kit::black(0.25), 0.5));
    p.setBrush(pal.isDark ? kit::srgb(0.92, 0.92, 0.93) : kit::srgb(1, 1, 1));
    p.drawEllipse(k);
}

// ---- stepper, check box, picker -----------------------------------------------------------------

FormStepper::FormStepper(int minimum, int maximum, int value, std::function<void(int)> changed, kit::PaletteRole text,
                         QWidget* parent)
    : QSpinBox(parent) {
    setRange(minimum, maximum);
    setValue(value);
    setFocusPolicy(Qt::ClickFocus);
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setFixedHeight(22);
    connect(this, &QSpinBox::valueChanged, this, [changed = std::move(changed)](int v) {
        if (changed) changed(v);
    });
    followNotchPalette(this, text);
}

void FormStepper::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const kit::NotchPalette& pal = kit::paletteOf(this);
    QStyleOptionSpinBox option;
    initStyleOption(&option);
    p.setPen(QPen(pal.separator, 1));
    p.setBrush(pal.surface);
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    // The arrows lie where the style takes the clicks.
    const QRect up = style()->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxUp, this);
    const QRect down = style()->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxDown, this);
    p.drawLine(QPointF(up.left() + 0.5, 3), QPointF(up.left() + 0.5, height() - 3));
    const auto arrow = [&](const QRect& r, bool pointsUp, bool enabled) {
        QColor c = enabled && isEnabled() ? pal.secondary : pal.tertiary;
        const QPointF centre = QRectF(r).center();
        const double w = 3.5, h = 2.0 * (pointsUp ? -1 : 1);
        QPainterPath path;
        path.moveTo(centre.x() - w, centre.y() - h / 2);
        path.lineTo(centre.x() + w, centre.y() - h / 2);
        path.lineTo(centre.x(), centre.y() + h / 2);
        path.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawPath(path);
    };
    arrow(up, true, value() < maximum());
    arrow(down, false, value() > minimum());
}

void FormStepper::setName(const QString& name) {
    setAccessibleName(name);
    lineEdit()->setAccessibleName(name);
}

FormCheckBox::FormCheckBox(const QString& title, bool checked, std::function<void(bool)> changed, kit::PaletteRole text,
                           QWidget* parent)
    : QCheckBox(title, parent) {
    setChecked(checked);
    setFocusPolicy(Qt::NoFocus);
    setAccessibleName(title);
    connect(this, &QCheckBox::toggled, this, [changed = std::move(changed)](bool on) {
        if (changed) changed(on);
    });
    followNotchPalette(this, text);
}

FormPicker::FormPicker(const QString& label, const QStringList& titles, int selected, std::function<void(int)> changed,
                       QWidget* parent)
    : QComboBox(parent) {
    addItems(titles);
    setCurrentIndex(selected);
    setFocusPolicy(Qt::NoFocus);
    setAccessibleName(label);
    setFixedHeight(22);
    connect(this, &QComboBox::currentIndexChanged, this, [changed = std::move(changed)](int i) {
        if (changed && i >= 0) changed(i);
    });
    followNotchPalette(this);
}

void FormPicker::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const kit::NotchPalette& pal = kit::paletteOf(this);
    p.setPen(QPen(pal.separator, 1));
    p.setBrush(pal.surface);
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    const QColor ink = isEnabled() ? pal.primary : pal.tertiary;
    const QRectF text = QRectF(rect()).adjusted(8, 0, -22, 0);
    p.setPen(ink);
    p.setFont(font());
    p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetricsF(font()).elidedText(currentText(), Qt::ElideRight, text.width()));
    // Up and down chevrons: a menu of values opens here.
    const QPointF c(width() - 12, height() / 2.0);
    p.setPen(QPen(isEnabled() ? pal.secondary : pal.tertiary, 1.3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF{c + QPointF(-3, -2), c + QPointF(0, -5), c + QPointF(3, -2)});
    p.drawPolyline(QPolygonF{c + QPointF(-3, 2), c + QPointF(0, 5), c + QPointF(3, 2)});
}

}  // namespace velto
