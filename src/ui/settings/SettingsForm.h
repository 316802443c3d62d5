#pragma once

// The body of a settings pane: a scrolling column of titled sections, each a form of labelled
// rows, whose controls are bound to the settings. A change of the settings refreshes the bound
// controls in place, their signals blocked, so nothing is rebuilt under a drag or while typing.
//
//   SettingsForm form(store);
//   QFormLayout* opening = form.section(settings_texts::opening);
//   form.toggle(opening, settings_texts::openOnClick, settingsBinding(store, &AppSettings::openOnClick));
//   form.onRefresh([&] { opening->setRowVisible(2, store.settings().hoverBehavior != HoverBehavior::none); });

#include "ui/kit/Observable.h"
#include "ui/kit/StatusTone.h"
#include "ui/settings/SettingsListing.h"

#include <QComboBox>
#include <QLabel>
#include <QScrollArea>
#include <QSignalBlocker>

#include <functional>
#include <utility>
#include <vector>

class QBoxLayout;
class QCheckBox;
class QFormLayout;
class QSlider;
class QSpinBox;
class QToolButton;
class QVBoxLayout;

namespace velto {

class AppCatalog;
class SettingsStore;

class SettingsForm : public QScrollArea {
    Q_OBJECT
public:
    explicit SettingsForm(SettingsStore& store, QWidget* parent = nullptr);

    SettingsStore& store() const { return m_store; }

    // A section under its header (none when empty), with its footer in the secondary style; at the
    // end of the column, or of `into` when given.
    QFormLayout* section(const QString& header, const QString& footer = {}, QBoxLayout* into = nullptr);
    // A note in the secondary style under the rows of a section.
    QLabel* note(QFormLayout* section, const QString& text);

    QCheckBox* toggle(QFormLayout* section, const QString& label, kit::Binding<bool> binding);
    // A slider over a delay and its text beside it.
    QSlider* delay(QFormLayout* section, const QString& label, const DelayScale& scale,
                   QString (*text)(double), kit::Binding<double> binding);
    QSpinBox* stepper(QFormLayout* section, const StepperRule& rule, kit::Binding<std::int64_t> binding);

    // A pop-up picker over a value; an option is selected when equal to the stored value, none
    // when no option is.
    template <class T>
    QComboBox* picker(QFormLayout* section, const QString& label, std::vector<std::pair<QString, T>> options,
                      kit::Binding<T> binding) {
        auto* box = new QComboBox;
        for (const auto& option : options) box->addItem(option.first);
        QObject::connect(box, &QComboBox::activated, box, [options, binding](int index) {
            if (index >= 0 && index < static_cast<int>(options.size())) binding.set(options[std::size_t(index)].second);
        });
        onRefresh([box, options, binding] {
            const QSignalBlocker blocker(box);
            const T current = binding.get();
            int selected = -1;
            for (std::size_t i = 0; i < options.size(); ++i)
                if (options[i].second == current) selected = static_cast<int>(i);
            box->setCurrentIndex(selected);
        });
        addRow(section, label, box);
        return box;
    }

    // A row with a label and any widget. A control without a text of its own (a slider, a pop-up,
    // a field, a switch) takes the label as its accessible name; a text (a count, a state) and a
    // button with a text of its own keep that text as their name and take the label as their
    // description, so that a screen reader says what they show or do.
    void addRow(QFormLayout* section, const QString& label, QWidget* widget);

    // Runs after every change of the settings, and once now.
    void onRefresh(std::function<void()> refresher);
    void refresh();

    // The column the sections stand in.
    QVBoxLayout* column() const { return m_column; }

private:
    SettingsStore& m_store;
    QVBoxLayout* m_column = nullptr;
    std::vector<std::function<void()>> m_refreshers;
};

// A path in the secondary style, shortened in the middle when it does not fit; whole in its tooltip.
class PathLabel : public QLabel {
public:
    PathLabel();
    void setPath(const QString& path);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void elide();
    QString m_path;
};

// The name an application is shown by: its desktop entry's, else its id.
QString applicationName(const AppCatalog* apps, const QString& id);

// A text in the secondary (dimmed) style.
QLabel* secondaryLabel(const QString& text);
// A wrapping text in a status tone: a warning, a failure or a confirmation, coloured for the
// window's ground as it changes between light and dark (kit::setStatusTone changes the tone).
QLabel* toneLabel(kit::StatusTone tone, const QString& text = {});
// A text in the secondary style that reports a state or an outcome ("Zero KB", "Notificação
// enviada."): its accessible name is the text as it changes, `about` (the row or section it
// belongs to) its description.
QLabel* statusLabel(const QString& about, const QString& text = {});
// A symbol of the catalogue drawn as text at that size, in the secondary style.
QLabel* symbolLabel(const QString& name, double points);
// A borderless button showing a symbol, its help text also its accessible name.
QToolButton* symbolButton(const QString& name, const QString& help, double points = 14);
// A checkable button of a row of choices. The chosen one is filled with the selection colour:
// the default style's checked look (a slightly darker button) is hard to see in the dark window.
QToolButton* choiceButton(const QString& text);

}  // namespace velto
