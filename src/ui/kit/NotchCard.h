#pragma once

//   auto* card = new kit::NotchCard(12, content);   // padded, palette surface, radius 12

#include <QWidget>

namespace velto::kit {

// A padded card: the content inset by `padding` on all sides over a radius-12 surface.
class NotchCard : public QWidget {
    Q_OBJECT
public:
    NotchCard(double padding, QWidget* content, QWidget* parent = nullptr);
    static constexpr double kCornerRadius = 12;

protected:
    void paintEvent(QPaintEvent*) override;
};

}  // namespace velto::kit
