#pragma once

// Card surfaces and the glow, with the shapes the controls are drawn from.
//
//   auto* card = new NotchCard(12, content);          // padded, palette surface, radius 12
//   auto* glass = new GlassCard(content, 16);         // solid dark grey / light surface
//   view->setGraphicsEffect(new WhiteGlow(1.0, Qt::white));
//
//   painter.fillPath(kit::capsule(rect), color);      // the pill shape of buttons and toasts
//   painter.fillPath(kit::roundedRect(rect, 8), color);

#include "ui/kit/Palette.h"

#include <QGraphicsEffect>
#include <QPainterPath>
#include <QWidget>

#include <array>
#include <optional>

namespace velto::kit {

// Rounded rectangle and capsule (radius = half the shorter side).
QPainterPath roundedRect(const QRectF& rect, double radius);
QPainterPath capsule(const QRectF& rect);

// A rounded card behind its content, exactly the content's size; the content keeps its own padding.
class GlassCard : public QWidget {
    Q_OBJECT
public:
    GlassCard(QWidget* content, double cornerRadius, std::optional<QPointF> glint = std::nullopt,
              QWidget* parent = nullptr);
    double cornerRadius() const { return m_radius; }
    // Kept for callers; nothing is drawn at it.
    std::optional<QPointF> glint() const { return m_glint; }
    // The fill: opaque grey 0.115 on a dark palette, the palette's surface on a light one.
    static QColor fill(const NotchPalette& palette);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    double m_radius;
    std::optional<QPointF> m_glint;
};

// A padded card: the content inset by `padding` on all sides over a radius-12 surface.
class NotchCard : public QWidget {
    Q_OBJECT
public:
    NotchCard(double padding, QWidget* content, QWidget* parent = nullptr);
    static constexpr double kCornerRadius = 12;

protected:
    void paintEvent(QPaintEvent*) override;
};

// A soft three-layer glow around a widget's drawing in one colour.
class WhiteGlow : public QGraphicsEffect {
    Q_OBJECT
public:
    struct Layer {
        double opacity;  // multiplies the colour's own opacity
        double radius;
    };
    WhiteGlow(double intensity, const QColor& color, QObject* parent = nullptr);
    static std::array<Layer, 3> layers(double intensity);

protected:
    QRectF boundingRectFor(const QRectF& rect) const override;
    void draw(QPainter* painter) override;

private:
    double m_intensity;
    QColor m_color;
};

}  // namespace velto::kit
