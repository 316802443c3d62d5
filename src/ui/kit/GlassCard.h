#pragma once

//   auto* glass = new kit::GlassCard(content, 16);   // solid dark grey on dark, the surface on light

#include "ui/kit/NotchPalette.h"

#include <QWidget>

#include <optional>

namespace velto::kit {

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

}  // namespace velto::kit
