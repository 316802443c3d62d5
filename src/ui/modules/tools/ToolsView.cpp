#include "ui/modules/tools/ToolsView.h"

#include "core/context/ProfileStore.h"
#include "core/logging/Log.h"
#include "core/permissions/PermissionKind.h"
#include "core/settings/SettingsStore.h"
#include "system/context/ContextService.h"
#include "system/context/MenuBarService.h"
#include "system/permissions/PermissionsCenter.h"
#include "ui/context/SmartActions.h"
#include "ui/kit/GlassCard.h"
#include "ui/kit/KeyedList.h"
#include "ui/kit/NotchActionButton.h"
#include "ui/kit/NotchPalette.h"
#include "ui/kit/Stack.h"
#include "ui/kit/SymbolView.h"
#include "ui/kit/Text.h"
#include "ui/modules/tools/AppMenuCard.h"
#include "ui/modules/tools/ToolsListing.h"
#include "ui/panel/TouchKey.h"
#include "ui/support/AppCommands.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace velto {

using namespace ToolsListing;

namespace {

// One profile section: its title over its keys in a grid filled row by row.
QWidget* sectionCard(const ProfileSection& section, std::function<void(const ProfileItem&)> perform) {
    auto* title = new kit::Text(section.title, 10.5, kit::Weight::bold);
    title->setRole(kit::PaletteRole::tertiary);
    title->setLineLimit(1);
    auto* grid = new QGridLayout;
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(kGridSpacing);
    grid->setVerticalSpacing(kGridSpacing);
    const int c = columns(section.items.size());
    for (std::size_t i = 0; i < section.items.size(); ++i) {
        const ProfileItem item = section.items[i];
        grid->addWidget(new TouchKey(item, kKeyWidth, kKeyHeight, [perform, item] { perform(item); }), int(i) / c,
                        int(i) % c, Qt::AlignLeft | Qt::AlignTop);
    }
    auto* content = kit::container(
        kit::Stack::vertical(4).padding(kSectionMargin).crossAlignment(Qt::AlignLeft).add(title).add(grid).spring());
    content->setFixedWidth(int(sectionWidth(section.items.size())));
    title->setMaximumWidth(content->width() - 2 * kSectionMargin);
    return new kit::GlassCard(content, kCardRadius);
}

}  // namespace

ToolsView::ToolsView(ToolbarServices services, SettingsStore& settings, PermissionsCenter& permissions,
                     AppCommands& commands, QWidget* parent)
    : QWidget(parent), m_services(services), m_settings(settings), m_permissions(permissions), m_commands(commands) {
    setAttribute(Qt::WA_TranslucentBackground);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // A burst of changes (a pin writes the profile, then the usage) rebuilds once.
    auto later = [this] {
        if (m_refreshQueued) return;
        m_refreshQueued = true;
        QTimer::singleShot(0, this, [this] {
            m_refreshQueued = false;
            refresh();
        });
    };
    connect(&m_services.context, &ContextService::frontAppChanged, this, later);
    connect(&m_services.context, &ContextService::webMeetingChanged, this, later);
    connect(&m_services.profiles, &ProfileStore::customChanged, this, later);
    connect(&m_services.profiles, &ProfileStore::usageChanged, this, later);
    connect(&m_settings, &SettingsStore::settingsChanged, this, later);
    refresh();
}

ToolsView::~ToolsView() = default;

QList<TouchKey*> ToolsView::keys() const { return m_content ? m_content->findChildren<TouchKey*>() : QList<TouchKey*>(); }

void ToolsView::showEvent(QShowEvent*) {
    // The menu card lists what was read; a read now brings the application's commands up to date.
    if (const auto& front = m_services.context.frontApp())
        m_services.menus.refresh(front->pid, front->bundleID);
}

void ToolsView::refresh() {
    const bool fieldHadFocus = m_card && m_card->isAncestorOf(QApplication::focusWidget());
    delete m_content.data();
    m_sections.clear();
    const std::optional<SmartContext> smart =
        currentSmartContext(m_settings.settings(), m_services.context, m_services.profiles);
    m_hasContext = smart.has_value();
    if (!smart) {
        auto* symbol = new kit::SymbolView(tools_texts::emptySymbol, 24);
        symbol->setRole(kit::PaletteRole::tertiary);
        m_message = new kit::Text(ToolsListing::emptyMessage(m_settings.settings().dazezAdezuEnabled), 12);
        m_message->setRole(kit::PaletteRole::secondary);
        m_content = kit::container(kit::Stack::vertical(8).spring().add(symbol).add(m_message).spring(), this);
        layout()->addWidget(m_content);
        return;
    }
    // Header: icon, name, the profile's state; the buttons at the end.
    auto header = kit::Stack::horizontal(8);
    const QIcon icon = m_services.context.icon(smart->app.bundleID);
    if (!icon.isNull()) {
        auto* picture = new QLabel;
        picture->setPixmap(icon.pixmap(QSize(22, 22), devicePixelRatioF()));
        picture->setScaledContents(true);
        picture->setFixedSize(22, 22);
        header.add(picture);
    }
    auto* name = new kit::Text(smart->app.name, 13, kit::Weight::semibold);
    name->setLineLimit(1);
    m_state = new kit::Text(ToolsListing::profileState(*smart, m_services.profiles.isModified(smart->profile.id)), 11);
    m_state->setRole(kit::PaletteRole::tertiary);
    m_state->setLineLimit(1);
    header.add(name).add(m_state).spring();
    m_allow = nullptr;
    if (!m_services.menus.isTrusted()) {
        m_allow = new kit::NotchActionButton(tools_texts::allowAccessibility, QStringLiteral("hand.raised"), false, false,
                                             [this] { allowAccessibility(); });
        m_allow->setToolTip(tools_texts::allowAccessibilityHelp);
        m_allow->setAccessibleDescription(tools_texts::allowAccessibilityHelp);
        header.add(m_allow);
    }
    m_profileButton = new kit::NotchActionButton(smart->hasOwnProfile ? tools_texts::editProfile : tools_texts::createProfile,
                                                 QStringLiteral("slider.horizontal.3"), false, false,
                                                 [this] { editProfile(); });
    header.add(m_profileButton);

    // The row of cards, scrolling sideways.
    auto* row = new kit::KeyedList(Qt::Horizontal, int(kCardGap));
    row->setEdgeFade(true);
    std::vector<QString> keys;
    const ToolbarServices services = m_services;
    AppCommands* panel = &m_commands;
    auto perform = [services, panel](const ProfileItem& item) { SmartActions::perform(item, services, nullptr, panel); };
    std::map<QString, const ProfileSection*> sections;
    for (std::size_t i = 0; i < smart->profile.sections.size(); ++i) {
        const QString key = QStringLiteral("section:%1").arg(i);
        keys.push_back(key);
        sections[key] = &smart->profile.sections[i];
        m_sections << smart->profile.sections[i].title;
    }
    keys.push_back(QStringLiteral("menus"));
    m_card = nullptr;
    row->setKeys(keys, [&](const QString& key) -> QWidget* {
        if (key == QLatin1String("menus")) {
            m_card = new AppMenuCard(*smart, m_services, m_query);
            auto* card = new kit::GlassCard(m_card, kCardRadius);
            return card;
        }
        return sectionCard(*sections.at(key), perform);
    });
    m_content = kit::container(kit::Stack::vertical(6).crossAlignment(Qt::Alignment()).add(kit::container(header)).add(row).stretch(row), this);
    layout()->addWidget(m_content);
    if (fieldHadFocus && m_card) m_card->setQuery(m_query);
}

void ToolsView::editProfile() {
    const auto smart = currentSmartContext(m_settings.settings(), m_services.context, m_services.profiles);
    if (!smart) return;
    const QString id = smart->hasOwnProfile ? smart->profile.id
                                            : m_services.profiles.createProfile(smart->app.bundleID, smart->app.name).id;
    m_commands.closePanel();
    m_commands.openSettings(SettingsPane::dazezAdezu, id);
}

void ToolsView::allowAccessibility() {
    m_commands.closePanel();
    m_permissions.openSystemSettings(PermissionKind::accessibility);
}

}  // namespace velto
