#pragma once

//   layout->addWidget(new kit::BrandLogo(20));   // the logo, or the name in bold

#include <QColor>
#include <QSizeF>
#include <QWidget>

class QSvgRenderer;

namespace velto::kit {

// The logo at a height, in the palette's primary colour; the name in bold when there is no logo.
class BrandLogo : public QWidget {
    Q_OBJECT
public:
    explicit BrandLogo(double height, QWidget* parent = nullptr);
    // For a logo other than the bundled one; null shows the name.
    BrandLogo(double height, QSvgRenderer* logo, QWidget* parent);

    bool showsName() const { return m_logo == nullptr; }
    // Draws in this colour instead of the notch palette's (for windows in the desktop's style).
    void setInk(const QColor& ink);
    QSize sizeHint() const override;
    // The logo's width over its height, with the height taken as at least 1.
    static double aspectRatio(QSizeF logoSize);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    double m_height;
    QSvgRenderer* m_logo;
    QColor m_ink;
};

}  // namespace velto::kit
