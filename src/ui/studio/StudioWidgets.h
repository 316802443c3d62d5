#pragma once

// The studio editor's building blocks: its palette (light or dark), symbol icons from the symbol
// catalogue, `Card` (a titled, rounded panel) and `ValueSlider` (a titled slider with its value
// text), and a segmented control of checkable buttons.
//
//   auto* card = new StudioCard(QStringLiteral("Sombra"), QStringLiteral("shadow"));
//   card->content()->addWidget(new ValueSlider(title, {0, 0.2}, studio_listing::percent, get, set));

#include <QFrame>
#include <QIcon>
#include <QPalette>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class QAbstractButton;
class QButtonGroup;
class QLabel;
class QSlider;
class QVBoxLayout;

namespace velto {

namespace studio_colours {
// The named system colours as palette roles: Window the window's background, Base the controls'
// background, AlternateBase the area under the preview, Highlight the accent, PlaceholderText the
// secondary text.
QPalette palette(bool dark, const QPalette& base);
QColor secondary(const QPalette& palette);
QColor underPage(const QPalette& palette);
}  // namespace studio_colours

// A catalogue symbol as an icon in the palette's text colour (or `colour` when valid).
QIcon symbolIcon(const QString& name, double points, const QColor& colour);

// A label in the secondary text colour at `pixels`, which follows the window's scheme, also one set
// after it is made.
QLabel* secondaryLabel(const QString& text, int pixels);

// A titled, rounded panel: the header (symbol, title) over its content, 12 points inset.
class StudioCard : public QFrame {
public:
    StudioCard(const QString& title, const QString& symbol, QWidget* parent = nullptr);
    QVBoxLayout* content() const { return m_content; }
    void setTitle(const QString& title);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* m_title;
    QVBoxLayout* m_content;
};

// A titled slider over a range with its value text; it writes every movement through `set` and
// shows what `get` gives on sync(), so a change made elsewhere (an undo) moves the knob.
class ValueSlider : public QWidget {
public:
    static constexpr int steps = 10000;

    ValueSlider(const QString& title, double minimum, double maximum, std::function<QString(double)> format,
                std::function<double()> get, std::function<void(double)> set, QWidget* parent = nullptr);
    void sync();
    QSlider* slider() const { return m_slider; }
    QString valueText() const;
    // The position of a value on the slider, and back.
    int position(double value) const;
    double value(int position) const;

private:
    double m_minimum;
    double m_maximum;
    std::function<QString(double)> m_format;
    std::function<double()> m_get;
    std::function<void(double)> m_set;
    QSlider* m_slider;
    QLabel* m_value;
};

// One choice among titled segments; `chosen` is told the index picked by the user.
class StudioSegmented : public QWidget {
public:
    StudioSegmented(const QString& accessibleName, const QStringList& titles, std::function<void(int)> chosen,
                    QWidget* parent = nullptr);
    // -1 checks none.
    void setCurrent(int index);
    int current() const;
    QAbstractButton* segment(int index) const;

private:
    QButtonGroup* m_group;
};

}  // namespace velto
