#pragma once

// The row that keeps full-width content of an open notch clear of the camera housing: the
// leading content left of the notch, the trailing content right of it, as tall as the notch.
//
//   auto* band = new NotchTopBand({190, 32}, tabs, buttons);
//
// Each side gets half of the width left beside a gap of the notch width plus 12. A content that
// expands fills its half; any other keeps its preferred width at the outer edge.

#include <QSizeF>
#include <QWidget>

namespace velto {

class NotchTopBand : public QWidget {
    Q_OBJECT
public:
    NotchTopBand(QSizeF notchSize, QWidget* leading, QWidget* trailing, QWidget* parent = nullptr);

    void setNotchSize(QSizeF notchSize);
    QWidget* leading() const { return m_leading; }
    QWidget* trailing() const { return m_trailing; }

    // The width of each side for a band width and a notch width.
    static double sideWidth(double bandWidth, double notchWidth);
    static constexpr double kGap = 12;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent*) override;
    bool event(QEvent* e) override;

private:
    void place();

    QSizeF m_notch;
    QWidget* m_leading;
    QWidget* m_trailing;
};

}  // namespace velto
