#include "ui/settings/AppearancePane.h"

#include "core/geometry/PanelSize.h"
#include "core/settings/SettingsStore.h"
#include "platform/DesktopPreferences.h"
#include "ui/support/AppCommands.h"
#include "ui/support/SettingsBinding.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>

namespace velto {

namespace {

// A 20-pt disc of the accent's colour, ringed when it is the chosen one.
class Swatch : public QToolButton {
public:
    explicit Swatch(AccentChoice choice) : m_choice(choice) {
        setCheckable(true);
        setFixedSize(28, 28);
        setToolTip(title(choice));
        setAccessibleName(title(choice));
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const Rgb c = rgb(m_choice);
        const QRectF disc(4, 4, 20, 20);
        p.setPen(QPen(palette().color(QPalette::Mid), 0.5));
        p.setBrush(QColor::fromRgbF(float(c.red), float(c.green), float(c.blue)));
        p.drawEllipse(disc);
        if (isChecked()) {
            QColor ring = palette().color(QPalette::WindowText);
            ring.setAlphaF(0.8f);
            p.setPen(QPen(ring, 2));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(disc.adjusted(-3, -3, 3, 3).adjusted(1, 1, -1, -1));
        }
    }

private:
    AccentChoice m_choice;
};

}  // namespace

AppearancePane::AppearancePane(SettingsStore& settings, AppCommands& commands, DesktopPreferences* desktop,
                               QWidget* parent)
    : SettingsForm(settings, parent), m_commands(commands), m_desktop(desktop) {
    SettingsStore& s = store();

    QFormLayout* look = section({}, settings_texts::themeFooter);
    picker<ThemePreference>(look, settings_texts::theme,
                            {{QStringLiteral("Automático"), ThemePreference::system},
                             {QStringLiteral("Claro"), ThemePreference::light},
                             {QStringLiteral("Escuro"), ThemePreference::dark}},
                            settingsBinding(s, &AppSettings::theme));
    auto* swatchRow = new QWidget;
    auto* swatches = new QHBoxLayout(swatchRow);
    swatches->setContentsMargins(0, 0, 0, 0);
    swatches->setSpacing(8);
    for (AccentChoice choice : allAccentChoices) {
        auto* swatch = new Swatch(choice);
        swatches->addWidget(swatch);
        m_swatches.push_back(swatch);
        // Pressing the chosen one writes the same value, which the store leaves alone.
        connect(swatch, &QToolButton::clicked, this, [&s, choice] { s.update([choice](AppSettings& a) { a.accent = choice; }); });
    }
    swatches->addStretch(1);
    addRow(look, settings_texts::accent, swatchRow);
    onRefresh([this] {
        const AccentChoice chosen = store().settings().accent;
        for (std::size_t i = 0; i < m_swatches.size(); ++i) {
            const QSignalBlocker blocker(m_swatches[i]);
            m_swatches[i]->setChecked(allAccentChoices[i] == chosen);
        }
    });

    QFormLayout* panel = section(settings_texts::panel);
    picker<PanelSize>(panel, settings_texts::panelSize,
                      {{QStringLiteral("Compacto"), PanelSize::compact},
                       {QStringLiteral("Padrão"), PanelSize::regular},
                       {QStringLiteral("Amplo"), PanelSize::large}},
                      settingsBinding(s, &AppSettings::panelSize));
    auto* seeRow = new QWidget;
    auto* see = new QHBoxLayout(seeRow);
    see->setContentsMargins(0, 0, 0, 0);
    see->addStretch(1);
    auto* seeInNotch = new QPushButton(settings_texts::seeInNotch);
    see->addWidget(seeInNotch);
    panel->addRow(seeRow);
    connect(seeInNotch, &QPushButton::clicked, this, [this] {
        m_commands.showNotch();
    });

    // The reduced-motion note reflects the desktop when the pane is built.
    const bool reduced = m_desktop && m_desktop->prefersReducedMotion();
    QFormLayout* motion = section(settings_texts::motion, reduced ? settings_texts::reducedMotionFooter : QString());
    toggle(motion, settings_texts::animations, settingsBinding(s, &AppSettings::animationsEnabled));
    QComboBox* speed = picker<AnimationSpeed>(motion, settings_texts::animationSpeed,
                                              {{QStringLiteral("Suave"), AnimationSpeed::relaxed},
                                               {QStringLiteral("Normal"), AnimationSpeed::normal},
                                               {QStringLiteral("Rápida"), AnimationSpeed::fast}},
                                              settingsBinding(s, &AppSettings::animationSpeed));
    onRefresh([this, speed] { speed->setEnabled(store().settings().animationsEnabled); });
}

}  // namespace velto
