#include "ui/settings/SettingsForm.h"

#include "core/settings/SettingsStore.h"
#include "platform/AppCatalog.h"
#include "ui/kit/StatusTone.h"
#include "ui/kit/SymbolCatalog.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QSpinBox>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

namespace velto {

PathLabel::PathLabel() {
    setForegroundRole(QPalette::PlaceholderText);
    setMinimumWidth(80);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void PathLabel::setPath(const QString& path) {
    m_path = path;
    setToolTip(path);
    elide();
}

void PathLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    elide();
}

void PathLabel::elide() { setText(fontMetrics().elidedText(m_path, Qt::ElideMiddle, std::max(width(), 80))); }

QString applicationName(const AppCatalog* apps, const QString& id) {
    const std::optional<AppEntry> app = apps ? apps->application(id) : std::nullopt;
    return app && !app->name.isEmpty() ? app->name : id;
}

QLabel* secondaryLabel(const QString& text) {
    auto* label = new QLabel(text);
    label->setWordWrap(true);
    label->setForegroundRole(QPalette::PlaceholderText);
    return label;
}

QLabel* toneLabel(kit::StatusTone tone, const QString& text) {
    auto* label = new QLabel(text);
    label->setWordWrap(true);
    kit::setStatusTone(label, tone);
    return label;
}

QLabel* statusLabel(const QString& about, const QString& text) {
    QLabel* label = secondaryLabel(text);
    // No accessible name of its own: a label's name is then its text, told again at each change.
    label->setAccessibleDescription(about);
    return label;
}

namespace {

QString glyph(const QString& name) { return QString::fromUcs4(std::u32string(1, kit::SymbolCatalog::glyph(name)).c_str()); }

}  // namespace

QLabel* symbolLabel(const QString& name, double points) {
    auto* label = new QLabel(glyph(name));
    label->setFont(kit::SymbolCatalog::font(points));
    label->setAlignment(Qt::AlignCenter);
    label->setForegroundRole(QPalette::PlaceholderText);
    return label;
}

QToolButton* symbolButton(const QString& name, const QString& help, double points) {
    auto* button = new QToolButton;
    button->setAutoRaise(true);
    button->setFont(kit::SymbolCatalog::font(points));
    button->setText(glyph(name));
    button->setToolTip(help);
    button->setAccessibleName(help);
    return button;
}

namespace {
// Drawn from the window's palette as it is now, so that a change between light and dark reaches it.
class ChoiceButton : public QToolButton {
public:
    explicit ChoiceButton(const QString& text) {
        setText(text);
        setCheckable(true);
        setAttribute(Qt::WA_Hover);
    }
    QSize sizeHint() const override {
        const QFontMetrics m(font());
        return QSize(m.horizontalAdvance(text()) + 18, m.height() + 10);
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QPalette& pal = palette();
        const bool on = isChecked();
        const QPalette::ColorGroup group = isEnabled() ? QPalette::Active : QPalette::Disabled;
        const QColor fill = on ? pal.color(group, QPalette::Highlight)
                               : pal.color(group, underMouse() && isEnabled() ? QPalette::Midlight : QPalette::Button);
        const QColor edge = on ? fill : pal.color(group, hasFocus() ? QPalette::Highlight : QPalette::Dark);
        p.setPen(QPen(edge, 1));
        p.setBrush(fill);
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
        p.setPen(pal.color(group, on ? QPalette::HighlightedText : QPalette::ButtonText));
        p.drawText(rect(), Qt::AlignCenter, text());
    }
};
}  // namespace

QToolButton* choiceButton(const QString& text) { return new ChoiceButton(text); }

SettingsForm::SettingsForm(SettingsStore& store, QWidget* parent) : QScrollArea(parent), m_store(store) {
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    auto* body = new QWidget;
    m_column = new QVBoxLayout(body);
    m_column->setContentsMargins(20, 16, 20, 20);
    m_column->setSpacing(14);
    m_column->addStretch(1);
    setWidget(body);
    connect(&store, &SettingsStore::settingsChanged, this, &SettingsForm::refresh);
}

QFormLayout* SettingsForm::section(const QString& header, const QString& footer, QBoxLayout* into) {
    auto* group = new QGroupBox(header);
    auto* form = new QFormLayout(group);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    form->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The column ends in its stretch; another layout takes the section last.
    const auto place = [&](QWidget* w) {
        if (into) into->addWidget(w);
        else m_column->insertWidget(m_column->count() - 1, w);
    };
    place(group);
    if (!footer.isEmpty()) place(secondaryLabel(footer));
    return form;
}

QLabel* SettingsForm::note(QFormLayout* section, const QString& text) {
    QLabel* label = secondaryLabel(text);
    section->addRow(label);
    return label;
}

void SettingsForm::addRow(QFormLayout* section, const QString& label, QWidget* widget) {
    const auto* button = qobject_cast<QAbstractButton*>(widget);
    if (qobject_cast<QLabel*>(widget) || (button && !button->text().isEmpty())) widget->setAccessibleDescription(label);
    else widget->setAccessibleName(label);
    section->addRow(label, widget);
}

QCheckBox* SettingsForm::toggle(QFormLayout* section, const QString& label, kit::Binding<bool> binding) {
    auto* box = new QCheckBox(label);
    box->setAccessibleName(label);
    connect(box, &QCheckBox::toggled, box, [binding](bool on) { binding.set(on); });
    onRefresh([box, binding] {
        const QSignalBlocker blocker(box);
        box->setChecked(binding.get());
    });
    section->addRow(box);
    return box;
}

QSlider* SettingsForm::delay(QFormLayout* section, const QString& label, const DelayScale& scale,
                             QString (*text)(double), kit::Binding<double> binding) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* slider = new QSlider(Qt::Horizontal);
    slider->setRange(0, scale.steps());
    slider->setFixedWidth(200);
    slider->setAccessibleName(label);
    auto* value = secondaryLabel({});
    value->setWordWrap(false);
    value->setFixedWidth(56);
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont digits = value->font();
    digits.setStyleHint(QFont::Monospace);
    digits.setFamily(QStringLiteral("monospace"));
    value->setFont(digits);
    layout->addWidget(slider);
    layout->addWidget(value);
    layout->addStretch(1);
    connect(slider, &QSlider::valueChanged, slider, [binding, scale](int position) { binding.set(scale.value(position)); });
    onRefresh([slider, value, binding, scale, text] {
        const double stored = binding.get();
        value->setText(text(stored));
        // The slider is left alone while the user drags it.
        if (slider->isSliderDown()) return;
        const QSignalBlocker blocker(slider);
        slider->setValue(scale.position(stored));
    });
    section->addRow(label, row);
    return slider;
}

QSpinBox* SettingsForm::stepper(QFormLayout* section, const StepperRule& rule, kit::Binding<std::int64_t> binding) {
    auto* spin = new QSpinBox;
    spin->setRange(rule.minimum, rule.maximum);
    spin->setSingleStep(rule.step);
    spin->setPrefix(rule.prefix);
    spin->setSuffix(rule.suffix);
    spin->setKeyboardTracking(false);
    spin->setAccessibleName(rule.prefix.trimmed());
    connect(spin, &QSpinBox::valueChanged, spin, [binding](int value) { binding.set(value); });
    onRefresh([spin, binding] {
        const int shown = static_cast<int>(std::clamp<std::int64_t>(binding.get(), spin->minimum(), spin->maximum()));
        if (spin->value() == shown) return;  // what the user is typing stays
        const QSignalBlocker blocker(spin);
        spin->setValue(shown);
    });
    section->addRow(spin);
    return spin;
}

void SettingsForm::onRefresh(std::function<void()> refresher) {
    refresher();
    m_refreshers.push_back(std::move(refresher));
}

void SettingsForm::refresh() {
    for (const auto& refresher : m_refreshers) refresher();
}

}  // namespace velto
