#include "ui/settings/SettingsListing.h"

#include "system/notifications/SystemNotifier.h"

#include "core/geometry/DisplaySelection.h"
#include "core/geometry/NotchGeometry.h"
#include "core/input/KeyCodes.h"
#include "core/settings/AppSettings.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace velto {

QString paneTitle(std::optional<SettingsPane> pane) {
    switch (pane.value_or(SettingsPane::general)) {
    case SettingsPane::general: return QStringLiteral("Geral");
    case SettingsPane::appearance: return QStringLiteral("Aparência");
    case SettingsPane::displays: return QStringLiteral("Telas");
    case SettingsPane::modules: return QStringLiteral("Módulos");
    case SettingsPane::dazezAdezu: return QStringLiteral("Dazez Adezu");
    case SettingsPane::radial: return QStringLiteral("Radial Actions");
    case SettingsPane::privacy: return QStringLiteral("Privacidade");
    case SettingsPane::data: return QStringLiteral("Dados");
    case SettingsPane::about: return QStringLiteral("Sobre");
    }
    return QStringLiteral("Geral");
}

QString paneSymbol(SettingsPane pane) {
    switch (pane) {
    case SettingsPane::general: return QStringLiteral("gearshape");
    case SettingsPane::appearance: return QStringLiteral("paintbrush");
    case SettingsPane::displays: return QStringLiteral("display.2");
    case SettingsPane::modules: return QStringLiteral("square.grid.2x2");
    case SettingsPane::dazezAdezu: return QStringLiteral("sparkles");
    case SettingsPane::radial: return QStringLiteral("circle.dashed.inset.filled");
    case SettingsPane::privacy: return QStringLiteral("hand.raised");
    case SettingsPane::data: return QStringLiteral("internaldrive");
    case SettingsPane::about: return QStringLiteral("info.circle");
    }
    return QStringLiteral("gearshape");
}

QString countLabel(std::int64_t n, CountUnit unit) {
    const QString number = QString::number(static_cast<qlonglong>(n));
    switch (unit) {
    case CountUnit::days: return n == 1 ? QStringLiteral("1 dia") : number + QStringLiteral(" dias");
    case CountUnit::minutesBefore: return number + QStringLiteral(" min antes");
    case CountUnit::plain: return number;
    }
    return number;
}

const std::vector<std::int64_t>& eventAlertOptions() {
    static const std::vector<std::int64_t> options{0, 1, 5, 10, 15, 30};
    return options;
}

const std::vector<std::int64_t>& shelfCleanOptions() {
    static const std::vector<std::int64_t> options{0, 1, 3, 7, 30};
    return options;
}

int DelayScale::steps() const { return static_cast<int>(std::lround((maximum - minimum) / step)); }

int DelayScale::position(double seconds) const {
    if (std::isnan(seconds) || seconds <= minimum) return 0;
    if (seconds >= maximum) return steps();
    return std::clamp(static_cast<int>(std::lround((seconds - minimum) / step)), 0, steps());
}

double DelayScale::value(int position) const {
    // Snapped to the step's decimals, so that 3 steps of 0.04 s store 0.12 and not 0.12000000000000001.
    const double raw = minimum + std::clamp(position, 0, steps()) * step;
    return std::round(raw * 1000.0) / 1000.0;
}

namespace {

// What the slider shows of a stored value: the value itself inside the range, else the nearer end.
double shown(double seconds, const DelayScale& scale) {
    if (std::isnan(seconds)) return scale.minimum;
    return std::clamp(seconds, scale.minimum, scale.maximum);
}

QString points(double value) {
    // Truncated toward zero; a screen never measures past what 64 bits hold.
    return QString::number(static_cast<qlonglong>(std::trunc(value)));
}

}  // namespace

QString hoverDelayText(double seconds) {
    // A little above the product, so that 0.12 s (0.11999… in binary) reads 120 and not 119.
    const double ms = std::trunc(shown(seconds, hoverDelayScale) * 1000.0 + 1e-6);
    return QString::number(static_cast<int>(ms)) + QStringLiteral(" ms");
}

QString closeDelayText(double seconds) {
    return QString::asprintf("%.1f s", shown(seconds, closeDelayScale));
}

QString screenDetail(const ScreenDescriptor& screen) {
    const NotchMetrics metrics = NotchGeometry::metrics(screen);
    // Qt's screen sizes are pixels (device-independent ones under a scale factor).
    QString text = points(screen.frame.width) + QStringLiteral(" × ") + points(screen.frame.height) +
                   QStringLiteral(" px · ");
    if (metrics.hasHardwareNotch)
        text += QStringLiteral("notch de ") + points(metrics.notchSize.width) + QStringLiteral(" × ") +
                points(metrics.notchSize.height) + QStringLiteral(" px");
    else
        text += QStringLiteral("sem notch");
    return text;
}

std::vector<DisplayModeOption> displayModeOptions(const std::vector<ScreenDescriptor>& screens,
                                                  const DisplayMode& stored) {
    std::vector<DisplayModeOption> options{
        {QStringLiteral("Automático (tela com notch)"), DisplayMode::automatic()},
        {QStringLiteral("Tela principal"), DisplayMode::primary()},
        {QStringLiteral("Todas as telas"), DisplayMode::all()},
    };
    for (const ScreenDescriptor& screen : screens)
        options.push_back({screen.name, DisplayMode::specific(screen.displayID, screen.name)});
    // Decided by the id alone: a renamed screen is still the stored one.
    if (stored.kind == DisplayMode::Kind::specific &&
        std::none_of(screens.begin(), screens.end(),
                     [&](const ScreenDescriptor& s) { return s.displayID == stored.displayID; }))
        options.push_back({stored.name + settings_texts::disconnected, stored});
    return options;
}

bool isScreenInUse(const ScreenDescriptor& screen, const DisplayMode& stored,
                   const std::vector<ScreenDescriptor>& screens) {
    const auto ids = DisplaySelection::targets(stored, screens);
    return std::find(ids.begin(), ids.end(), screen.displayID) != ids.end();
}

std::optional<std::vector<QString>> movedOrder(const std::vector<QString>& ids, int index, int step) {
    const int target = index + step;
    if (index < 0 || index >= static_cast<int>(ids.size()) || target < 0 || target >= static_cast<int>(ids.size()))
        return std::nullopt;
    std::vector<QString> moved = ids;
    std::swap(moved[static_cast<std::size_t>(index)], moved[static_cast<std::size_t>(target)]);
    return moved;
}

std::vector<QString> withVisibility(const std::vector<QString>& hidden, const QString& id, bool visible) {
    std::vector<QString> result;
    std::copy_if(hidden.begin(), hidden.end(), std::back_inserter(result), [&](const QString& h) { return h != id; });
    if (!visible) result.push_back(id);
    return result;
}

std::vector<HomeCard> listedHomeCards(const AppSettings& settings) {
    std::vector<HomeCard> listed{HomeCard::music};
    for (HomeCard card : homecard::ordered(settings))
        if (card != HomeCard::shelf && card != HomeCard::music &&
            std::find(listed.begin(), listed.end(), card) == listed.end())
            listed.push_back(card);
    return listed;
}

std::optional<std::vector<QString>> movedHomeCards(const std::vector<HomeCard>& listed, int index, int step) {
    const int target = index + step;
    const int count = static_cast<int>(listed.size());
    if (index < 0 || index >= count || target < 0 || target >= count) return std::nullopt;
    if (target == 0 && listed.front() == HomeCard::music) return std::nullopt;
    if (index == 0 && listed.front() == HomeCard::music) return std::nullopt;
    std::vector<QString> ids;
    for (HomeCard card : listed) ids.push_back(homecard::id(card));
    std::swap(ids[std::size_t(index)], ids[std::size_t(target)]);
    return ids;
}

const StepperRule& focusStepper() {
    static const StepperRule rule{QStringLiteral("Foco: "), QStringLiteral(" min"), 5, 120, 5};
    return rule;
}
const StepperRule& shortBreakStepper() {
    static const StepperRule rule{QStringLiteral("Pausa curta: "), QStringLiteral(" min"), 1, 30, 1};
    return rule;
}
const StepperRule& longBreakStepper() {
    static const StepperRule rule{QStringLiteral("Pausa longa: "), QStringLiteral(" min"), 5, 60, 5};
    return rule;
}
const StepperRule& cyclesStepper() {
    static const StepperRule rule{QStringLiteral("Pausa longa a cada "), QStringLiteral(" ciclos"), 2, 8, 1};
    return rule;
}

RecordedKey recordKey(std::optional<quint32> keyCode, bool modifierKey, KeyCombo::Modifiers modifiers) {
    if (keyCode == keycodes::escape) return {RecordedKey::Kind::cancel, {}};
    if (modifierKey) return {RecordedKey::Kind::ignore, {}};
    if (!keyCode) return {RecordedKey::Kind::outside, {}};
    const KeyCombo::Modifiers held = modifiers & KeyCombo::Modifiers{KeyCombo::Modifiers::command,
                                                                     KeyCombo::Modifiers::shift,
                                                                     KeyCombo::Modifiers::option,
                                                                     KeyCombo::Modifiers::control};
    const KeyCombo combo{*keyCode, held};
    if (!combo.isAcceptableGlobalShortcut()) return {RecordedKey::Kind::refuse, {}};
    return {RecordedKey::Kind::accept, combo};
}

QString importMessage(std::size_t invalidKeys) {
    if (invalidKeys == 0) return settings_texts::imported;
    return QStringLiteral("Importadas; ") + QString::number(invalidKeys) +
           QStringLiteral(" preferência(s) inválida(s) mantiveram o padrão.");
}

BadgeTint badgeTint(const PermissionStatus& status) {
    switch (status.which()) {
    case PermissionStatus::Case::granted: return BadgeTint::green;
    case PermissionStatus::Case::denied:
    case PermissionStatus::Case::restricted: return BadgeTint::red;
    case PermissionStatus::Case::partial: return BadgeTint::orange;
    case PermissionStatus::Case::notDetermined:
    case PermissionStatus::Case::notGranted:
    case PermissionStatus::Case::perApp: return BadgeTint::secondary;
    }
    return BadgeTint::secondary;
}

PermissionAction permissionAction(PermissionKind kind, const PermissionStatus& status) {
    using C = PermissionStatus::Case;
    if (isUsedInCurrentVersion(kind) && status.which() == C::notDetermined) return PermissionAction::allow;
    if (status.which() == C::denied || status.which() == C::notGranted) return PermissionAction::openSettings;
    return PermissionAction::none;
}

QString usageLine(PermissionKind kind) {
    if (isUsedInCurrentVersion(kind)) return settings_texts::usedBy + usedBy(kind);
    return settings_texts::notUsed + usedBy(kind) + QLatin1Char('.');
}

QString notificationTestMessage(const SendResult& result) {
    switch (result.which) {
    case SendResult::Case::delivered: return QStringLiteral("Notificação enviada.");
    case SendResult::Case::notAuthorized:
        return QStringLiteral("Notificações não permitidas. Ative-as nas configurações do sistema.");
    case SendResult::Case::unavailable: return QStringLiteral("Notificações indisponíveis nesta sessão.");
    case SendResult::Case::failed: return QStringLiteral("Falha: ") + result.message;
    }
    return {};
}

const std::vector<std::int64_t>& clipboardItemLimits() {
    static const std::vector<std::int64_t> options{50, 100, 200, 500, 1000};
    return options;
}

const std::vector<std::int64_t>& clipboardRetentions() {
    static const std::vector<std::int64_t> options{1, 7, 30, 90};
    return options;
}

const std::vector<std::int64_t>& activityRetentions() {
    static const std::vector<std::int64_t> options{1, 7, 30};
    return options;
}

std::vector<QString> withIgnoredApp(const std::vector<QString>& ids, const QString& id) {
    std::vector<QString> result = ids;
    if (std::find(result.begin(), result.end(), id) == result.end()) result.push_back(id);
    return result;
}

QString versionLine(const QString& version, const QString& build) {
    return settings_texts::versionPrefix + (version.isEmpty() ? QStringLiteral("dev") : version) +
           QStringLiteral(" (") + (build.isEmpty() ? QStringLiteral("—") : build) + QLatin1Char(')');
}

}  // namespace velto
