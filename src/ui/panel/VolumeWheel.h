#pragma once

// The volume level as a ridged thumb wheel seen from the front: ridges on the front half of a
// cylinder, lit and glowing up to the level. Stateless: the owner animates the level.
//
//   auto* wheel = new VolumeWheel(0.4, kit::white(1), 46, 34);
//   wheel->setLevel(0.5);                 // per animation frame

#include <QColor>
#include <QRectF>
#include <QWidget>

#include <vector>

namespace velto {

class VolumeWheel : public QWidget {
    Q_OBJECT
public:
    VolumeWheel(double level, const QColor& glowColor, double ridgesPerFullRange, int visibleRidges,
                QWidget* parent = nullptr);

    void setLevel(double level);
    double level() const { return m_level; }
    void setGlowColor(const QColor& color);

    // One ridge of the wheel in a W × H area, left to right.
    struct Ridge {
        QRectF rect;
        double cosine;  // 1 at the front, towards 0 at the edges
        bool lit;
        // Fill opacity of the white ridge.
        double opacity() const { return lit ? 0.35 + 0.65 * cosine : 0.05 + 0.13 * cosine; }
    };
    static std::vector<Ridge> ridges(double level, double width, double height, double ridgesPerFullRange,
                                     int visibleRidges);
    // Opacity of a lit ridge in the glow layer.
    static double glowOpacity(const Ridge& ridge, double level, double width);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    double m_level;
    QColor m_glow;
    double m_perRange;
    int m_visible;
};

}  // namespace velto
