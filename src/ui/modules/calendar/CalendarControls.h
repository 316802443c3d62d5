#pragma once

// Small controls of the agenda: the calendar's colour bar, a plain symbol button and the
// duration picker.

#include "ui/kit/HoverButton.h"
#include "ui/kit/Text.h"

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace velto {

// A calendar's colour as a thin upright bar, 3 points wide: the height of its row, or a fixed one.
class ColourBar : public QWidget {
    Q_OBJECT
public:
    explicit ColourBar(std::optional<int> height = std::nullopt, QWidget* parent = nullptr);
    void setColor(const QColor& color);
    QColor color() const { return m_color; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QColor m_color;
};

// A symbol without a background (the month's chevrons, the row's join icon); brighter under the
// pointer.
class PlainSymbolButton : public kit::HoverButton {
    Q_OBJECT
public:
    PlainSymbolButton(const QString& symbol, double points, kit::Weight weight, kit::Ink ink, QSize size,
                      std::function<void()> action, QWidget* parent = nullptr);
    QString symbol() const { return m_symbol; }
    QSize sizeHint() const override { return m_size; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString m_symbol;
    double m_points;
    kit::Weight m_weight;
    kit::Ink m_ink;
    QSize m_size;
};

// A pop-up button over the editor's durations: its label, and a menu of the options on a click.
class DurationPicker : public kit::HoverButton {
    Q_OBJECT
public:
    DurationPicker(std::function<int()> get, std::function<void(int)> set, QWidget* parent = nullptr);
    // The options the menu offers now, in order.
    std::vector<std::pair<int, QString>> options() const;
    QString label() const;
    void choose(int minutes);
    QSize sizeHint() const override;
    static constexpr int kWidth = 90;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void popUp();
    std::function<int()> m_get;
    std::function<void(int)> m_set;
};

}  // namespace velto
