#pragma once

// The colour pick: a window over every screen showing a frozen picture of them, with the pointer
// and the keyboard held; a click answers the colour under the pointer as "#RRGGBB", Escape (or a
// secondary click) answers none. One pick at a time: a second request while one runs is answered
// none at once.
//
//   ColorPicker::pick(grabber, [](std::optional<QString> color) { ... });

#include <QImage>
#include <QWidget>

#include <functional>
#include <optional>

namespace velto {

class ScreenGrabber;

class ColorPicker : public QWidget {
    Q_OBJECT
public:
    using Done = std::function<void(std::optional<QString> color)>;

    // `grabber` takes the picture; none (or a refusal) falls back to the root window's image.
    static void pick(ScreenGrabber* grabber, Done done);
    // The picker on show, for tests.
    static ColorPicker* current();
    // "#FF0000": a hash sign and six upper-case hexadecimal digits.
    static QString colorText(const QColor& color);

    ColorPicker(QImage frozen, const QRect& area, Done done);
    ~ColorPicker() override;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void keyPressEvent(QKeyEvent*) override;
    void showEvent(QShowEvent*) override;

private:
    void finish(std::optional<QString> color);
    QColor colorAt(const QPoint& local) const;

    QImage m_frozen;
    Done m_done;
    QPoint m_pointer{-1, -1};
};

}  // namespace velto
