#include "ui/settings/GeneralPane.h"

#include "core/settings/SettingsStore.h"
#include "system/hotkeys/HotKeyAction.h"
#include "system/hotkeys/HotKeyController.h"
#include "system/hotkeys/MediaKeyInterceptor.h"
#include "system/login/LaunchAtLoginService.h"
#include "system/permissions/PermissionsCenter.h"
#include "ui/settings/HotKeyRecorder.h"
#include "ui/support/SettingsBinding.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace velto {

namespace {

constexpr std::array<KeyCombo AppSettings::*, 4> comboFields{&AppSettings::toggleHotKey, &AppSettings::newNoteHotKey,
                                                             &AppSettings::clipboardHotKey, &AppSettings::searchHotKey};
constexpr std::array<bool AppSettings::*, 4> enabledFields{
    &AppSettings::toggleHotKeyEnabled, &AppSettings::newNoteHotKeyEnabled, &AppSettings::clipboardHotKeyEnabled,
    &AppSettings::searchHotKeyEnabled};

using kit::StatusTone;

}  // namespace

GeneralPane::GeneralPane(SettingsStore& settings, HotKeyController* hotKeys, KeyMap* keyMap, SoundPlayer* sounds,
                         MediaKeyInterceptor* mediaKeys, LaunchAtLoginService* launchAtLogin,
                         PermissionsCenter* permissions, QWidget* parent)
    : SettingsForm(settings, parent), m_hotKeys(hotKeys), m_keyMap(keyMap), m_sounds(sounds), m_mediaKeys(mediaKeys),
      m_launchAtLogin(launchAtLogin), m_permissions(permissions) {
    m_trusted = m_mediaKeys && m_mediaKeys->hasPermission();
    buildVolume();
    buildOpening();
    buildClosing();
    buildHotKeys();
    buildSystem();
}

GeneralPane::~GeneralPane() = default;

void GeneralPane::buildVolume() {
    SettingsStore& s = store();
    QFormLayout* section = this->section(settings_texts::volume, settings_texts::volumeFooter);
    toggle(section, settings_texts::volumeEnabled, settingsBinding(s, &AppSettings::volumeHUDEnabled));
    QCheckBox* automatic =
        toggle(section, settings_texts::volumeAutomatic, settingsBinding(s, &AppSettings::volumeHUDShowsAutomaticChanges));
    automatic->setToolTip(settings_texts::volumeAutomaticHelp);
    picker<VolumeHUDStyle>(section, settings_texts::volumeStyle,
                           {{settings_texts::volumeBars, VolumeHUDStyle::bars},
                            {settings_texts::volumeWheel, VolumeHUDStyle::wheel}},
                           settingsBinding(s, &AppSettings::volumeHUDStyle));
    // Turning the replacement on asks for the keys when they cannot be taken yet.
    MediaKeyInterceptor* keys = m_mediaKeys;
    toggle(section, settings_texts::replaceVolume,
           kit::Binding<bool>([&s] { return s.settings().replaceSystemVolumeHUD; },
                              [&s, keys](const bool& on) {
                                  s.update([on](AppSettings& a) { a.replaceSystemVolumeHUD = on; });
                                  if (on && keys && !keys->hasPermission()) keys->requestPermission();
                              }));
    auto* active = toneLabel(StatusTone::success, settings_texts::volumeActive);
    section->addRow(active);
    auto* waitingRow = new QWidget;
    auto* waiting = new QHBoxLayout(waitingRow);
    waiting->setContentsMargins(0, 0, 0, 0);
    waiting->addWidget(toneLabel(StatusTone::warning, settings_texts::volumeWaiting), 1);
    // The desktop's shortcuts are where its media-keys service lets go of the keys.
    auto* openSettings = new QPushButton(settings_texts::openKeyboardShortcuts);
    waiting->addWidget(openSettings);
    section->addRow(waitingRow);
    auto* restartRow = new QWidget;
    auto* restart = new QHBoxLayout(restartRow);
    restart->setContentsMargins(0, 0, 0, 0);
    restart->addWidget(secondaryLabel(settings_texts::volumeRestartHint), 1);
    auto* relaunch = new QPushButton(settings_texts::relaunch);
    restart->addWidget(relaunch);
    section->addRow(restartRow);
    connect(openSettings, &QPushButton::clicked, this, [this] {
        if (m_permissions) m_permissions->openSettingsPanel(QStringLiteral("keyboard"));
    });
    connect(relaunch, &QPushButton::clicked, this, [this] {
        Q_EMIT relaunchRequested();
    });
    onRefresh([this, section, active, waitingRow, restartRow] {
        const AppSettings& a = store().settings();
        for (int row = 1; row <= 3; ++row) section->setRowVisible(row, a.volumeHUDEnabled);
        const bool status = a.volumeHUDEnabled && a.replaceSystemVolumeHUD;
        const bool running = m_trusted && m_mediaKeys && m_mediaKeys->isActive();
        section->setRowVisible(active, status && running);
        section->setRowVisible(waitingRow, status && !running);
        section->setRowVisible(restartRow, status && !running);
    });
    // The lines follow the keys as they are taken or given back, whoever does it (the indicator
    // takes them only after this pane has seen the setting change).
    if (m_mediaKeys) connect(m_mediaKeys, &MediaKeyInterceptor::activeChanged, this, &SettingsForm::refresh);
    // The permission is looked at again every 2 s while the pane is shown and waiting, and each
    // time the application comes back to the front.
    m_volumeTimer = new QTimer(this);
    m_volumeTimer->setInterval(2000);
    connect(m_volumeTimer, &QTimer::timeout, this, [this] {
        if (store().settings().replaceSystemVolumeHUD && m_mediaKeys && !m_mediaKeys->isActive())
            recheckVolume();
    });
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive) recheckVolume();
    });
}

void GeneralPane::recheckVolume() {
    m_trusted = m_mediaKeys && m_mediaKeys->hasPermission();
    Q_EMIT volumeSettingsToApply();
    refresh();
}

void GeneralPane::showEvent(QShowEvent* event) {
    SettingsForm::showEvent(event);
    m_volumeTimer->start();
}

void GeneralPane::hideEvent(QHideEvent* event) {
    m_volumeTimer->stop();
    SettingsForm::hideEvent(event);
}

void GeneralPane::buildOpening() {
    SettingsStore& s = store();
    QFormLayout* section = this->section(settings_texts::opening);
    toggle(section, settings_texts::openOnClick, settingsBinding(s, &AppSettings::openOnClick));
    picker<HoverBehavior>(section, settings_texts::hoverBehavior,
                          {{settings_texts::hoverPreview, HoverBehavior::preview},
                           {settings_texts::hoverExpand, HoverBehavior::expand},
                           {settings_texts::hoverNone, HoverBehavior::none}},
                          settingsBinding(s, &AppSettings::hoverBehavior));
    delay(section, settings_texts::hoverDelay, hoverDelayScale, &hoverDelayText,
          settingsBinding(s, &AppSettings::hoverDelay));
    onRefresh([this, section] { section->setRowVisible(2, store().settings().hoverBehavior != HoverBehavior::none); });
}

void GeneralPane::buildClosing() {
    SettingsStore& s = store();
    QFormLayout* section = this->section(settings_texts::closing);
    toggle(section, settings_texts::closeOnMouseLeave, settingsBinding(s, &AppSettings::closeOnMouseLeave));
    delay(section, settings_texts::closeDelay, closeDelayScale, &closeDelayText,
          settingsBinding(s, &AppSettings::closeDelay));
    toggle(section, settings_texts::closeOnClickOutside, settingsBinding(s, &AppSettings::closeOnClickOutside));
    onRefresh([this, section] { section->setRowVisible(1, store().settings().closeOnMouseLeave); });
}

void GeneralPane::buildHotKeys() {
    if (!m_hotKeys) return;  // a window without global shortcuts (tests)
    SettingsStore& s = store();
    QFormLayout* section = this->section(settings_texts::hotKeys, settings_texts::hotKeysFooter);
    for (std::size_t i = 0; i < allHotKeyActions.size(); ++i) {
        const HotKeyAction action = allHotKeyActions[i];
        auto* label = new QWidget;
        auto* labelColumn = new QVBoxLayout(label);
        labelColumn->setContentsMargins(0, 0, 0, 0);
        labelColumn->setSpacing(2);
        labelColumn->addWidget(new QLabel(hotKeyAction::title(action)));
        QLabel* error = toneLabel(StatusTone::warning);
        labelColumn->addWidget(error);

        auto* value = new QWidget;
        auto* valueRow = new QHBoxLayout(value);
        valueRow->setContentsMargins(0, 0, 0, 0);
        auto* recorder = new HotKeyRecorder(settingsBinding(s, comboFields[i]), *m_hotKeys,
                                            hotKeyAction::defaultCombo(action), m_keyMap, m_sounds);
        recorder->setAccessibleName(hotKeyAction::title(action));
        m_recorders[i] = recorder;
        auto* enabled = new QCheckBox;
        enabled->setAccessibleName(settings_texts::active);
        enabled->setToolTip(settings_texts::active);
        // The recorder takes the row up to its switch: its warning comes up in the room before its
        // button. Without it (the shortcut off) the switch stays at the end.
        valueRow->addWidget(recorder, 1);
        valueRow->addStretch(0);
        valueRow->addWidget(enabled);
        section->addRow(label, value);

        const kit::Binding<bool> on = settingsBinding(s, enabledFields[i]);
        connect(enabled, &QCheckBox::toggled, enabled, [on](bool checked) { on.set(checked); });
        onRefresh([this, i, action, recorder, enabled, error, on] {
            const bool isOn = on.get();
            {
                const QSignalBlocker blocker(enabled);
                enabled->setChecked(isOn);
            }
            // Turning a shortcut off ends its recording, and the shortcuts come back.
            if (!isOn) recorder->stop();
            recorder->setVisible(isOn);
            recorder->refresh();
            const auto& errors = m_hotKeys->errors();
            const auto found = errors.find(action);
            error->setText(found == errors.end() ? QString() : found->second);
            error->setVisible(found != errors.end());
            (void)i;
        });
    }
    connect(m_hotKeys, &HotKeyController::errorsChanged, this, &SettingsForm::refresh);
}

void GeneralPane::buildSystem() {
    SettingsStore& s = store();
    QFormLayout* section = this->section(settings_texts::system);
    LaunchAtLoginService* login = m_launchAtLogin;
    auto* atLogin = new QCheckBox(settings_texts::launchAtLogin);
    atLogin->setAccessibleName(settings_texts::launchAtLogin);
    section->addRow(atLogin);
    connect(atLogin, &QCheckBox::toggled, this, [login](bool on) {
        if (login) login->setEnabled(on);
    });
    auto* approvalRow = new QWidget;
    auto* approval = new QHBoxLayout(approvalRow);
    approval->setContentsMargins(0, 0, 0, 0);
    approval->addWidget(secondaryLabel(settings_texts::awaitingApproval), 1);
    auto* openLoginItems = new QPushButton(settings_texts::openSystemSettings);
    approval->addWidget(openLoginItems);
    section->addRow(approvalRow);
    connect(openLoginItems, &QPushButton::clicked, this, [login] {
        if (login) login->openLoginItemsSettings();
    });
    QLabel* loginError = toneLabel(StatusTone::warning);
    section->addRow(loginError);
    toggle(section, settings_texts::showMenuBarIcon, settingsBinding(s, &AppSettings::showMenuBarIcon));
    QLabel* noIcon = note(section, settings_texts::noMenuBarIconNote);
    onRefresh([this, section, login, atLogin, approvalRow, loginError, noIcon] {
        {
            const QSignalBlocker blocker(atLogin);
            atLogin->setChecked(login && (login->isEnabled() || login->requiresApproval()));
        }
        section->setRowVisible(approvalRow, login && login->requiresApproval());
        const bool failed = login && login->lastError().has_value();
        loginError->setText(failed ? QStringLiteral("⚠ ") + *login->lastError() : QString());
        section->setRowVisible(loginError, failed);
        section->setRowVisible(noIcon, !store().settings().showMenuBarIcon);
    });
    if (login) {
        connect(login, &LaunchAtLoginService::statusChanged, this, &SettingsForm::refresh);
        connect(login, &LaunchAtLoginService::lastErrorChanged, this, &SettingsForm::refresh);
    }
}

}  // namespace velto
