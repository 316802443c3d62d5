#pragma once

#include <QAbstractButton>

#include <functional>

namespace velto::kit {

// A button that reads as a small text link: 11 points semibold in the palette's secondary colour.
class NotchLinkButton : public QAbstractButton {
    Q_OBJECT
public:
    NotchLinkButton(const QString& title, std::function<void()> action, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
};

}  // namespace velto::kit
