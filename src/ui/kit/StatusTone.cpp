#include "ui/kit/StatusTone.h"

#include "ui/kit/NotchPalette.h"

#include <QEvent>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QWidget>

#include <optional>

namespace velto::kit {

namespace {
constexpr double kReadable = 4.5;

QColor mixed(const QColor& from, const QColor& to, double t) {
    auto mix = [t](double a, double b) { return a + (b - a) * t; };
    return QColor::fromRgbF(float(mix(from.redF(), to.redF())), float(mix(from.greenF(), to.greenF())),
                            float(mix(from.blueF(), to.blueF())));
}
}  // namespace

QColor statusColor(StatusTone tone, const QColor& ground) {
    struct Shades {
        QColor onLight, onDark;
    };
    const Shades shades = [tone]() -> Shades {
        switch (tone) {
        case StatusTone::warning: break;
        case StatusTone::error: return {QColor(0xA5, 0x1D, 0x12), QColor(0xFF, 0x8A, 0x80)};
        case StatusTone::success: return {QColor(0x15, 0x64, 0x29), QColor(0x4C, 0xC7, 0x64)};
        }
        return {QColor(0x8F, 0x45, 0x00), QColor(0xF5, 0xA5, 0x24)};
    }();
    const QColor chosen =
        contrastRatio(shades.onLight, ground) >= contrastRatio(shades.onDark, ground) ? shades.onLight : shades.onDark;
    if (contrastRatio(chosen, ground) >= kReadable) return chosen;
    // A mid ground: the shade on the side that stands out more, drawn towards black or white in
    // steps until it reads (one of the two always reaches 4.5:1).
    const bool deeper = contrastRatio(Qt::black, ground) >= contrastRatio(Qt::white, ground);
    const QColor from = deeper ? shades.onLight : shades.onDark, to = deeper ? QColor(Qt::black) : QColor(Qt::white);
    constexpr int steps = 20;
    for (int step = 1; step < steps; ++step) {
        const QColor c = mixed(from, to, double(step) / steps);
        if (contrastRatio(c, ground) >= kReadable) return c;
    }
    return to;
}

namespace {

// What the style paints under a push button's label: the middle of its face (a style may shade
// the face, and lightens a dark one, so the palette's button colour is not what the text lies on).
QColor faceOf(const QPushButton* button) {
    QStyleOptionButton option;
    option.initFrom(button);
    option.state |= QStyle::State_Raised;
    option.state &= ~(QStyle::State_MouseOver | QStyle::State_HasFocus);
    option.rect = QRect(0, 0, 80, 28);
    QImage face(option.rect.size(), QImage::Format_ARGB32_Premultiplied);
    face.fill(button->palette().color(QPalette::Window));
    QPainter painter(&face);
    button->style()->drawControl(QStyle::CE_PushButtonBevel, &option, &painter, button);
    painter.end();
    return face.pixelColor(option.rect.center());
}

// Keeps one widget's text in its tone as the widget's palette changes: only the text's colour
// becomes the widget's own, every other role still follows the window.
class ToneKeeper : public QObject {
public:
    static constexpr const char* name = "velto-status-tone";
    ToneKeeper(QWidget* widget, StatusTone tone) : QObject(widget), m_widget(widget), m_tone(tone) {
        setObjectName(QLatin1String(name));
        widget->installEventFilter(this);
    }
    void set(StatusTone tone, std::function<void(const QColor&)> redrawn) {
        m_tone = tone;
        if (redrawn) m_redrawn = std::move(redrawn);
        m_taken.reset();
        apply();
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::PaletteChange) apply();
        return false;
    }

private:
    void apply() {
        const QPalette::ColorRole text =
            m_widget->inherits("QAbstractButton") ? QPalette::ButtonText : QPalette::WindowText;
        const auto* push = qobject_cast<const QPushButton*>(m_widget);
        QPalette palette = m_widget->palette();
        const QColor ground = push && !push->isFlat() ? faceOf(push) : palette.color(QPalette::Active, QPalette::Window);
        const QColor ink = statusColor(m_tone, ground);
        if (m_taken != ink) {
            m_taken = ink;
            if (m_redrawn) m_redrawn(ink);
        }
        if (palette.color(QPalette::Active, text) == ink && palette.color(QPalette::Inactive, text) == ink) return;
        // The disabled group keeps the window's faded text.
        palette.setColor(QPalette::Active, text, ink);
        palette.setColor(QPalette::Inactive, text, ink);
        m_widget->setPalette(palette);
    }

    QWidget* m_widget;
    StatusTone m_tone;
    std::function<void(const QColor&)> m_redrawn;
    std::optional<QColor> m_taken;
};

}  // namespace

void setStatusTone(QWidget* widget, StatusTone tone, std::function<void(const QColor&)> redrawn) {
    QObject* kept = widget->findChild<QObject*>(QLatin1String(ToneKeeper::name), Qt::FindDirectChildrenOnly);
    auto* keeper = kept ? static_cast<ToneKeeper*>(kept) : new ToneKeeper(widget, tone);
    keeper->set(tone, std::move(redrawn));
}

}  // namespace velto::kit
