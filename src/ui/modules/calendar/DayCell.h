#pragma once

#include "ui/kit/HoverButton.h"

#include <QDate>

#include <functional>
#include <optional>

namespace velto {

// One day of the month grid: its number on a circle (today's filled with the primary colour,
// the selected day's with the hover surface), dimmed outside the month shown, and a blue dot
// under it when an event starts that day.
class DayCell : public kit::HoverButton {
    Q_OBJECT
public:
    struct Look {
        QDate day;
        bool inMonth = true;
        bool selected = false;
        bool busy = false;
        bool isToday = false;
        bool operator==(const Look&) const = default;
    };

    DayCell(const Look& look, std::function<void()> action, QWidget* parent = nullptr);
    void setLook(const Look& look);
    const Look& look() const { return m_look; }

    // The colours drawn: the number's, and the circle's (none: no circle).
    QColor numberColor() const;
    std::optional<QColor> circleColor() const;

    // 17 for the number, 3 for the dot, 1 to the next week; a panel too short for six such rows
    // gets shorter ones, down to kMinimumHeight.
    static constexpr int kHeight = 21;
    static constexpr int kMinimumHeight = 13;
    QSize sizeHint() const override { return {19, kHeight}; }
    QSize minimumSizeHint() const override { return {10, kMinimumHeight}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    Look m_look;
};

}  // namespace velto
