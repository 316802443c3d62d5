#pragma once

// Qt's own controls as the tool forms use them, drawn in the notch palette's colours and at the
// forms' small size: the quality slider, the steppers (spin boxes), the preset picker (a combo box)
// and the check boxes. Each carries its visible title as its accessible name.
//
//   auto* strip = new FormCheckBox("Remover (EXIF, localização)", false, [&](bool on) { ... });
//   auto* perPart = new FormStepper(1, 10, 1, [&](int n) { ... });
//   perPart->setPrefix("a partir de ");

#include "ui/kit/Fonts.h"
#include "ui/kit/Ink.h"
#include "ui/kit/NotchPalette.h"

#include <QCheckBox>
#include <QComboBox>
#include <QSlider>
#include <QSpinBox>

#include <functional>

class QLineEdit;

namespace velto {

namespace kit {
class Text;
}

// Brings a Qt control's own palette in line with the notch palette above it, now and whenever that
// changes, so that the style draws its frame, text and marks in the notch's colours. `text` is the
// role of its text.
void followNotchPalette(QWidget* control, kit::PaletteRole text = kit::PaletteRole::primary);

// A text of the forms: one line when `wraps` is off, else wrapped to the room the form gives.
kit::Text* formText(const QString& text, double points, kit::Weight weight, const kit::Ink& ink, bool wraps = false);

// One line of text shortened in the middle when it does not fit (long paths keep both ends).
class MiddleElidedText : public QWidget {
    Q_OBJECT
public:
    MiddleElidedText(const QString& text, double points, kit::PaletteRole role, QWidget* parent = nullptr);
    QString text() const { return m_text; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString m_text;
    QFont m_font;
    kit::PaletteRole m_role;
};

// Draws `text` in a palette role at an opacity, following the palette when it changes.
void fadeRole(kit::Text* text, kit::PaletteRole role, double opacity);

// A small rounded text field in the notch palette's colours, `width` points wide; `changed` gets
// every edit. Its placeholder names it for assistive technology.
QLineEdit* formLineEdit(const QString& placeholder, int width, std::function<void(const QString&)> changed);

// The small spinning indicator of work under way, in the palette's secondary colour.
class FormSpinner : public QWidget {
    Q_OBJECT
public:
    explicit FormSpinner(QWidget* parent = nullptr);
    // The clock goes with the spinner: left behind, it would keep asking a deleted widget to paint.
    ~FormSpinner() override;
    QSize sizeHint() const override { return QSize(16, 16); }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QObject* m_spin;
};

// A continuous slider over 0…1 in hundredths, drawn as a thin track, the part below the value in
// the palette's primary colour, and a round knob.
class FormSlider : public QSlider {
    Q_OBJECT
public:
    // `minimum` and `maximum` in 0…1.
    FormSlider(double minimum, double maximum, double value, std::function<void(double)> changed,
               QWidget* parent = nullptr);
    double fraction() const { return value() / 100.0; }
    void setFraction(double value);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    std::function<void(double)> m_changed;
};

// A stepper over whole numbers: the value (with an optional prefix) and the two step buttons.
class FormStepper : public QSpinBox {
    Q_OBJECT
public:
    FormStepper(int minimum, int maximum, int value, std::function<void(int)> changed,
                kit::PaletteRole text = kit::PaletteRole::primary, QWidget* parent = nullptr);
    // The name assistive technology reads, for the stepper and its value field.
    void setName(const QString& name);

protected:
    // The field and its two arrows in the notch's colours: the style fills the arrow buttons with
    // the translucent surface made opaque, a white (or black) block with no arrow to be seen.
    void paintEvent(QPaintEvent*) override;
};

class FormCheckBox : public QCheckBox {
    Q_OBJECT
public:
    FormCheckBox(const QString& title, bool checked, std::function<void(bool)> changed,
                 kit::PaletteRole text = kit::PaletteRole::secondary, QWidget* parent = nullptr);
};

// A picker of one of several titled values by index; its own label names it for assistive
// technology and is not shown.
class FormPicker : public QComboBox {
    Q_OBJECT
public:
    FormPicker(const QString& label, const QStringList& titles, int selected, std::function<void(int)> changed,
               QWidget* parent = nullptr);

protected:
    // The chosen title and the chevrons over the notch's surface: the style paints the translucent
    // surface opaque, hiding the title in a block of its own colour.
    void paintEvent(QPaintEvent*) override;
};

}  // namespace velto
