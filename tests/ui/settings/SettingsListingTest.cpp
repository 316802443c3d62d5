#include "core/settings/AppSettings.h"
#include "support/DataKeys.h"
#include "system/notifications/SystemNotifier.h"
#include "system/security/DataProtectionStatus.h"
#include "ui/settings/SettingsListing.h"

#include <limits>

using namespace velto;

TEST(SettingsListing, CountLabels) {
    struct Case {
        std::int64_t n;
        CountUnit unit;
        const char* expected;
    };
    const Case cases[] = {
        {1, CountUnit::days, "1 dia"},           {0, CountUnit::days, "0 dias"},
        {7, CountUnit::days, "7 dias"},          {15, CountUnit::minutesBefore, "15 min antes"},
        {1, CountUnit::minutesBefore, "1 min antes"}, {1000, CountUnit::plain, "1000"},
        {200, CountUnit::plain, "200"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(countLabel(c.n, c.unit), QString::fromUtf8(c.expected));
    }
}

TEST(SettingsListing, DelaysShowWhatTheSliderShowsAndPinOutlandishValues) {
    EXPECT_EQ(hoverDelayText(0.12), "120 ms");
    EXPECT_EQ(hoverDelayText(0.0), "0 ms");
    EXPECT_EQ(hoverDelayText(0.6), "600 ms");
    EXPECT_EQ(closeDelayText(0.5), "0.5 s");
    EXPECT_EQ(closeDelayText(0.1), "0.1 s");
    EXPECT_EQ(closeDelayText(2.0), "2.0 s");
    // An edited or imported file may hold anything: the slider and its text go to the nearer end.
    const double huge = 1e300;
    EXPECT_EQ(hoverDelayScale.position(huge), hoverDelayScale.steps());
    EXPECT_EQ(hoverDelayScale.position(-3), 0);
    EXPECT_EQ(hoverDelayScale.position(std::numeric_limits<double>::quiet_NaN()), 0);
    EXPECT_EQ(hoverDelayText(huge), "600 ms");
    EXPECT_EQ(hoverDelayText(-3), "0 ms");
    EXPECT_EQ(closeDelayText(huge), "2.0 s");
    EXPECT_EQ(closeDelayText(-3), "0.1 s");
    // Positions and values agree step by step: 0.04 s steps over 0.6 s, 0.1 s steps from 0.1 s.
    EXPECT_EQ(hoverDelayScale.steps(), 15);
    EXPECT_EQ(closeDelayScale.steps(), 19);
    EXPECT_EQ(hoverDelayScale.position(0.12), 3);
    EXPECT_DOUBLE_EQ(hoverDelayScale.value(3), 0.12);
    EXPECT_EQ(closeDelayScale.position(0.5), 4);
    EXPECT_DOUBLE_EQ(closeDelayScale.value(4), 0.5);
    for (int p = 0; p <= hoverDelayScale.steps(); ++p) EXPECT_EQ(hoverDelayScale.position(hoverDelayScale.value(p)), p);
}

namespace {

ScreenDescriptor screen(std::uint32_t id, const char* name, double w, double h, bool primary = false) {
    ScreenDescriptor s;
    s.displayID = id;
    s.name = QString::fromUtf8(name);
    s.frame = Rect{0, 0, w, h};
    s.visibleFrame = s.frame;
    s.isPrimary = primary;
    return s;
}

}  // namespace

TEST(SettingsListing, ScreenRowsAndTheDisplayPicker) {
    EXPECT_EQ(screenDetail(screen(1, "DP-1", 1920, 1080)), "1920 × 1080 px · sem notch");
    EXPECT_EQ(screenDetail(screen(1, "DP-1", 1366.7, 768.9)), "1366 × 768 px · sem notch");

    const std::vector<ScreenDescriptor> two{screen(11, "Dell U2720Q", 2560, 1440, true), screen(22, "HDMI-1", 1920, 1080)};
    auto labels = [](const std::vector<DisplayModeOption>& options) {
        QStringList l;
        for (const auto& o : options) l << o.label;
        return l;
    };
    const QStringList general{"Automático (tela com notch)", "Tela principal", "Todas as telas"};
    EXPECT_EQ(labels(displayModeOptions(two, DisplayMode::automatic())), general + QStringList({"Dell U2720Q", "HDMI-1"}));
    // A stored screen that is gone stays offered, by its stored name; the id decides, not the name.
    const DisplayMode gone = DisplayMode::specific(33, QStringLiteral("Projetor"));
    const auto withGone = displayModeOptions(two, gone);
    EXPECT_EQ(labels(withGone), general + QStringList({"Dell U2720Q", "HDMI-1", "Projetor (desconectada)"}));
    EXPECT_EQ(withGone.back().mode, gone);
    EXPECT_EQ(labels(displayModeOptions(two, DisplayMode::specific(22, QStringLiteral("Nome antigo")))),
              general + QStringList({"Dell U2720Q", "HDMI-1"}));
    EXPECT_EQ(labels(displayModeOptions({}, gone)), general + QStringList({"Projetor (desconectada)"}));
    EXPECT_EQ(labels(displayModeOptions({}, DisplayMode::all())), general);

    // "Em uso" follows the choice.
    EXPECT_TRUE(isScreenInUse(two[0], DisplayMode::primary(), two));
    EXPECT_FALSE(isScreenInUse(two[1], DisplayMode::primary(), two));
    EXPECT_TRUE(isScreenInUse(two[1], DisplayMode::all(), two));
    EXPECT_TRUE(isScreenInUse(two[1], DisplayMode::specific(22, QStringLiteral("HDMI-1")), two));
    EXPECT_FALSE(isScreenInUse(two[0], DisplayMode::specific(22, QStringLiteral("HDMI-1")), two));
}

TEST(SettingsListing, ModuleMovesAndVisibility) {
    const std::vector<QString> twelve{"home",  "tools",  "shelf",   "clipboard", "calendar", "mail",
                                      "notes", "timers", "captures", "system",   "camera",   "activity"};
    const auto up = movedOrder(twelve, 2, -1);
    ASSERT_TRUE(up);
    std::vector<QString> expected = twelve;
    std::swap(expected[1], expected[2]);
    EXPECT_EQ(*up, expected);
    EXPECT_EQ(movedOrder(*up, 1, +1), twelve);
    EXPECT_FALSE(movedOrder(twelve, 0, -1));
    EXPECT_FALSE(movedOrder(twelve, 11, +1));
    EXPECT_FALSE(movedOrder({QStringLiteral("home")}, 0, +1));
    EXPECT_FALSE(movedOrder({QStringLiteral("home")}, 0, -1));

    const std::vector<QString> doubled{"mail", "notes", "mail"};
    EXPECT_EQ(withVisibility(doubled, "mail", false), (std::vector<QString>{"notes", "mail"}));
    EXPECT_EQ(withVisibility(doubled, "mail", true), (std::vector<QString>{"notes"}));
    EXPECT_EQ(withVisibility({}, "mail", false), (std::vector<QString>{"mail"}));
    EXPECT_EQ(withVisibility({"notes"}, "mail", true), (std::vector<QString>{"notes"}));
}

TEST(SettingsListing, RecordedKeys) {
    using M = KeyCombo::Modifiers;
    struct Case {
        const char* name;
        std::optional<quint32> keyCode;
        bool modifierKey;
        M modifiers;
        RecordedKey expected;
    };
    const Case cases[] = {
        {"Ctrl+Alt+N", 45, false, M{M::control, M::option}, {RecordedKey::Kind::accept, KeyCombo{45, {M::control, M::option}}}},
        {"Super+F5", 96, false, M::command, {RecordedKey::Kind::accept, KeyCombo{96, M::command}}},
        {"F1 alone", 122, false, M{}, {RecordedKey::Kind::accept, KeyCombo{122, M{}}}},
        {"Shift+A asks for a modifier", 0, false, M::shift, {RecordedKey::Kind::refuse, {}}},
        {"A alone asks for a modifier", 0, false, M{}, {RecordedKey::Kind::refuse, {}}},
        {"Ctrl+Esc cancels", 53, false, M::control, {RecordedKey::Kind::cancel, {}}},
        {"Esc cancels", 53, false, M{}, {RecordedKey::Kind::cancel, {}}},
        {"Ctrl alone does nothing", std::nullopt, true, M::control, {RecordedKey::Kind::ignore, {}}},
        {"a key outside the table", std::nullopt, false, M::control, {RecordedKey::Kind::outside, {}}},
        {"bits beyond the four flags are dropped", 45, false, M(0x1800 | 0x10000), {RecordedKey::Kind::accept, KeyCombo{45, M(0x1800)}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(recordKey(c.keyCode, c.modifierKey, c.modifiers), c.expected);
    }
}

TEST(SettingsListing, PanesTitlesAndMessages) {
    EXPECT_EQ(paneTitle(std::nullopt), "Geral");
    EXPECT_EQ(paneTitle(SettingsPane::radial), "Radial Actions");
    QStringList titles;
    for (SettingsPane pane : settingspane::allCases()) titles << paneTitle(pane);
    EXPECT_EQ(titles, QStringList({"Geral", "Aparência", "Telas", "Módulos", "Dazez Adezu", "Radial Actions",
                                   "Privacidade", "Dados", "Sobre"}));
    EXPECT_EQ(importMessage(0), "Configurações importadas.");
    EXPECT_EQ(importMessage(3), "Importadas; 3 preferência(s) inválida(s) mantiveram o padrão.");
    EXPECT_EQ(focusStepper().label(25), "Foco: 25 min");
    EXPECT_EQ(cyclesStepper().label(4), "Pausa longa a cada 4 ciclos");
}

TEST(SettingsListing, HomeCardsListMusicFirstWithoutTheShelfAndMoveBelowIt) {
    auto ids = [](const std::vector<HomeCard>& cards) {
        QStringList l;
        for (HomeCard c : cards) l << homecard::id(c);
        return l;
    };
    AppSettings settings;
    const QStringList standard{"music", "favorites", "agenda", "focus", "notes", "clipboard", "system", "captures"};
    EXPECT_EQ(ids(listedHomeCards(settings)), standard);

    // Music anywhere, a card named twice, unknown ids and the shelf: eight cards, music first.
    settings.homeCardOrder = {"system", "nada", "music", "shelf", "system", "agenda"};
    const auto listed = listedHomeCards(settings);
    EXPECT_EQ(ids(listed), QStringList({"music", "system", "agenda", "favorites", "focus", "notes", "clipboard", "captures"}));

    const auto down = movedHomeCards(listed, 1, +1);
    ASSERT_TRUE(down);
    EXPECT_EQ(QStringList(down->begin(), down->end()),
              QStringList({"music", "agenda", "system", "favorites", "focus", "notes", "clipboard", "captures"}));
    EXPECT_FALSE(movedHomeCards(listed, 1, -1));  // never above music
    EXPECT_FALSE(movedHomeCards(listed, 0, +1));  // music stays
    EXPECT_FALSE(movedHomeCards(listed, 7, +1));
    EXPECT_TRUE(movedHomeCards(listed, 2, -1));
}

TEST(SettingsListing, PermissionBadgesAndTheOneButtonEachStateOffers) {
    using A = PermissionAction;
    using T = BadgeTint;
    struct Case {
        PermissionKind kind;
        PermissionStatus status;
        const char* text;
        T tint;
        A action;
    };
    const Case cases[] = {
        {PermissionKind::camera, PermissionStatus::notDetermined(), "Não solicitada", T::secondary, A::allow},
        {PermissionKind::camera, PermissionStatus::granted(), "Permitida", T::green, A::none},
        {PermissionKind::camera, PermissionStatus::denied(), "Negada", T::red, A::openSettings},
        {PermissionKind::notifications, PermissionStatus::restricted(), "Restrita", T::red, A::none},
        {PermissionKind::accessibility, PermissionStatus::notGranted(), "Não permitida", T::secondary, A::openSettings},
        {PermissionKind::automation, PermissionStatus::perApp(), "Por aplicativo", T::secondary, A::none},
        {PermissionKind::notifications, PermissionStatus::partial("Entrega silenciosa"), "Entrega silenciosa", T::orange, A::none},
        // Reminders are never asked for, but a refusal can still be undone in the settings.
        {PermissionKind::reminders, PermissionStatus::notDetermined(), "Não solicitada", T::secondary, A::none},
        {PermissionKind::reminders, PermissionStatus::denied(), "Negada", T::red, A::openSettings},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " " + id(c.kind).toStdString());
        EXPECT_EQ(c.status.label(), QString::fromUtf8(c.text));
        EXPECT_EQ(badgeTint(c.status), c.tint);
        EXPECT_EQ(permissionAction(c.kind, c.status), c.action);
    }
    EXPECT_EQ(usageLine(PermissionKind::notifications), "Usada por: Avisos do sistema");
    // A kind this version never asks for says so, and no plan for later.
    EXPECT_EQ(usageLine(PermissionKind::reminders), "Ainda não utilizada nesta versão — nenhum pedido será feito. "
                                                    "Futuro uso: Tarefas (integração com as listas de tarefas do sistema).");
}

TEST(SettingsListing, NotificationTestMessagesProtectionTextsAndTheVersion) {
    EXPECT_EQ(notificationTestMessage(SendResult::delivered()), "Notificação enviada.");
    EXPECT_EQ(notificationTestMessage(SendResult::notAuthorized()),
              "Notificações não permitidas. Ative-as nas configurações do sistema.");
    EXPECT_EQ(notificationTestMessage(SendResult::unavailable()), "Notificações indisponíveis nesta sessão.");
    EXPECT_EQ(notificationTestMessage(SendResult::failed("org.freedesktop.DBus.Error.NoReply")),
              "Falha: org.freedesktop.DBus.Error.NoReply");

    // The reason is an argument: format characters in it are shown as they are.
    const auto unavailable = DataProtectionStatus::unavailable("Chave %1 inválida: 100%.").presentation();
    ASSERT_TRUE(unavailable.text);
    EXPECT_TRUE(unavailable.text->startsWith("O chaveiro do sistema não liberou a chave (Chave %1 inválida: 100%.)."));
    EXPECT_EQ(unavailable.tint, DataProtectionStatus::Tint::warning);
    const auto disabled = DataProtectionStatus::disabled().presentation();
    EXPECT_EQ(disabled.title, "Criptografia desativada");
    EXPECT_FALSE(disabled.text);
    for (const bool created : {false, true}) {
        const auto enabled = DataProtectionStatus::enabled(test::cipherFor('k'), created).presentation();
        EXPECT_EQ(enabled.title, "Criptografia ativa");
        ASSERT_TRUE(enabled.text);
        EXPECT_TRUE(enabled.text->contains("única deste computador e fica no chaveiro do sistema"));
        EXPECT_FALSE(enabled.text->contains("Mac") || enabled.text->contains("Keychain"));
    }

    EXPECT_EQ(versionLine("0.1.0", "3f2a9c1"), "Versão 0.1.0 (3f2a9c1)");
    EXPECT_EQ(versionLine({}, {}), "Versão dev (—)");
}

TEST(SettingsListing, IgnoredAppsAreAddedOnceAndRemovedEverywhere) {
    const std::vector<QString> ids{"org.keepassxc.KeePassXC", "bitwarden", "org.keepassxc.KeePassXC"};
    EXPECT_EQ(withIgnoredApp(ids, "bitwarden"), ids);
    EXPECT_EQ(withIgnoredApp(ids, "Bitwarden"),
              (std::vector<QString>{"org.keepassxc.KeePassXC", "bitwarden", "org.keepassxc.KeePassXC", "Bitwarden"}));
    EXPECT_EQ(withVisibility(ids, "org.keepassxc.KeePassXC", true), std::vector<QString>{"bitwarden"});
    EXPECT_EQ(clipboardItemLimits(), (std::vector<std::int64_t>{50, 100, 200, 500, 1000}));
    EXPECT_EQ(activityRetentions(), (std::vector<std::int64_t>{1, 7, 30}));
}
