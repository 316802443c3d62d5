#include "ui/panel/ExpandedContent.h"

#include "core/activity/ActivityCenter.h"
#include "core/input/KeyNames.h"
#include "core/radial/RadialOptions.h"
#include "core/settings/SettingsStore.h"
#include "core/support/Clock.h"
#include "system/hotkeys/HotKeyTexts.h"
#include "ui/kit/ContentImage.h"
#include "ui/kit/EmptyModulesView.h"
#include "ui/kit/FeedbackToast.h"
#include "ui/kit/ModuleFailureView.h"
#include "ui/kit/NotchActionButton.h"
#include "ui/kit/NotchIconButton.h"
#include "ui/kit/NotchLinkButton.h"
#include "ui/kit/Stack.h"
#include "ui/kit/Transition.h"
#include "ui/notch/ModuleContext.h"
#include "ui/notch/ModuleRegistry.h"
#include "ui/notch/NotchModule.h"
#include "ui/notch/PanelSelection.h"
#include "ui/panel/BatteryBadge.h"
#include "ui/panel/ModuleOverflowButton.h"
#include "ui/panel/ModuleTab.h"
#include "ui/panel/NotchTopBand.h"
#include "ui/panel/PanelViews.h"

#include <QPointer>

#include <algorithm>
#include <cmath>
#include <set>

namespace velto {

using kit::Animation;
using kit::Transition;

// --- rules ---

ExpandedContent::TabLayout ExpandedContent::tabLayout(const std::vector<NotchModule*>& modules,
                                                      const NotchModule* selected, double left, double right) {
    const int n = static_cast<int>(modules.size());
    auto slots = [](double capacity) {
        if (!(capacity > 0)) return 0;
        return static_cast<int>(std::trunc(capacity / kTabRoom));
    };
    const int leftCount = std::min(slots(left), n);
    int rightCount = std::max(0, std::min(slots(right), n - leftCount));
    // Not everything fits: one right slot goes to the overflow button.
    if (leftCount + rightCount < n && rightCount > 0) --rightCount;

    std::vector<NotchModule*> shown(modules.begin(), modules.begin() + leftCount + rightCount);
    if (selected && !shown.empty()) {
        const QString id = selected->id();
        const bool visible = std::any_of(shown.begin(), shown.end(), [&](NotchModule* m) { return m->id() == id; });
        if (!visible) shown.back() = const_cast<NotchModule*>(selected);
    }
    std::set<QString> shownIds;
    for (NotchModule* m : shown) shownIds.insert(m->id());

    TabLayout out;
    for (NotchModule* m : modules)
        if (!shownIds.contains(m->id())) out.overflow.push_back(m);
    out.left.assign(shown.begin(), shown.begin() + leftCount);
    out.right.assign(shown.begin() + leftCount, shown.end());
    return out;
}

double ExpandedContent::halfBandWidth(double coreWidth, double notchWidth) {
    return (coreWidth - notchWidth - NotchTopBand::kGap) / 2 - 14;
}

std::pair<double, double> ExpandedContent::tabCapacities(double half, bool radialEnabled) {
    return {half, half - (radialEnabled ? 162 : 132)};
}

QString ExpandedContent::radialTriggerText(RadialTrigger trigger) {
    if (trigger == RadialTrigger::off) return QStringLiteral("clique para abrir");
    // The trigger's title with a small first letter: the key's name keeps its capital.
    const QString text = velto::title(trigger);
    return text.left(1).toLower() + text.mid(1);
}

QString ExpandedContent::radialTooltip(RadialTrigger trigger) {
    return QStringLiteral("Radial Actions — %1 em qualquer app").arg(radialTriggerText(trigger));
}

QString ExpandedContent::searchTooltip(const std::optional<QString>& hotKey) {
    return QStringLiteral("Buscar (%1)").arg(hotKey && !hotKey->isEmpty() ? *hotKey : KeyNames::shortcut({KeyCombo::Modifiers::control, KeyCombo::Modifiers::option}, QStringLiteral("K")));
}

ExpandedContent::ContentKind ExpandedContent::contentKind(bool isSearching, bool hasSelectedModule, bool hasFailure) {
    if (isSearching) return ContentKind::search;
    if (!hasSelectedModule) return ContentKind::empty;
    if (hasFailure) return ContentKind::failure;
    return ContentKind::module;
}

// --- the view ---

ExpandedContent::ExpandedContent(Clock& clock, SettingsStore& settings, ModuleRegistry& modules, PanelSelection& panel,
                                 AppCommands& commands, ActivityCenter* activity, Workspace* workspace,
                                 const HotKeyTexts* hotKeys, StorageIssueSources* storage, const PowerInfo* power,
                                 PanelViews* views, NotchViewModel* searched, QWidget* parent)
    : QWidget(parent), m_clock(clock), m_settings(settings), m_modules(modules), m_panel(panel), m_commands(commands),
      m_activity(activity), m_workspace(workspace), m_hotKeys(hotKeys), m_views(views), m_searched(searched) {
    setAttribute(Qt::WA_TranslucentBackground);

    m_leftRow = kit::container(kit::Stack::horizontal(2));
    m_leading = kit::container(kit::Stack::horizontal().add(m_leftRow).spring());
    m_leading->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);

    m_rightRow = kit::container(kit::Stack::horizontal(2));
    m_overflow = new ModuleOverflowButton({}, [this](const QString& id) { m_panel.selectModule(id); });
    m_storage = new StorageIssuesButton(storage, m_commands);
    // The panel closes first; the radial menu and the search open once it has gone.
    m_radial = new kit::NotchIconButton(QStringLiteral("circle.circle"), QString(), 24, [this] {
        m_commands.closePanel();
        later(0.18, [&commands = m_commands] { commands.openRadial(); });
    });
    // The pointer resting on it readies the menu's opening: a click opens it with no key going
    // down first, which would have it readied.
    m_radial->installEventFilter(this);
    m_search = new kit::NotchIconButton(QStringLiteral("magnifyingglass"), QString(), 24, [this] {
        m_commands.closePanel();
        later(0.15, [&commands = m_commands] { commands.openSearch(); });
    });
    m_battery = new BatteryBadge(power, m_clock);
    m_settingsButton = new kit::NotchIconButton(QStringLiteral("gearshape.fill"), QStringLiteral("Ajustes (%1)").arg(KeyNames::shortcut(KeyCombo::Modifiers::command, QStringLiteral(","), KeyNames::Command::ctrl)), 24, [this] {
        m_commands.closePanel();
        m_commands.openSettings(std::nullopt);
    });
    auto* buttons =
        kit::container(kit::Stack::horizontal(6).add(m_storage).add(m_radial).add(m_search).add(m_battery).add(m_settingsButton));
    auto trailing = kit::Stack::horizontal(2).add(m_rightRow).add(m_overflow).space(8).spring().add(buttons);
    m_trailing = kit::container(trailing);
    m_trailing->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);

    m_band = new NotchTopBand(m_notch, m_leading, m_trailing);
    m_area = new QWidget;
    m_area->setAttribute(Qt::WA_TranslucentBackground);
    // Old and new content overlap while they fade, so the area sizes its children itself.
    m_area->installEventFilter(this);
    auto* header = kit::container(kit::Stack::horizontal().padding(14, 0, 14, 0).add(m_band, Qt::Alignment()));
    auto* area = kit::container(kit::Stack::vertical().padding(10, 6, 10, 10).add(m_area, Qt::Alignment()));
    auto column = kit::Stack::vertical(0).crossAlignment(Qt::Alignment()).add(header).add(area);
    column.stretch(area);
    column.install(this);

    connect(&m_settings, &SettingsStore::settingsChanged, this, &ExpandedContent::refresh);
    connect(&m_modules, &ModuleRegistry::modulesChanged, this, &ExpandedContent::refresh);
    connect(&m_modules, &ModuleRegistry::failuresChanged, this, &ExpandedContent::refresh);
    if (m_activity) connect(m_activity, &ActivityCenter::feedbackChanged, this, &ExpandedContent::refreshToast);
    refresh();
}

ExpandedContent::~ExpandedContent() = default;

kit::FeedbackToast* ExpandedContent::toast() const { return m_toast; }

void ExpandedContent::setGeometryInputs(QSizeF notchSize, double coreWidth) {
    if (notchSize == m_notch && coreWidth == m_coreWidth) return;
    m_notch = notchSize;
    m_coreWidth = coreWidth;
    m_band->setNotchSize(notchSize);
    refreshTabs();
}

void ExpandedContent::later(double seconds, std::function<void()> action) {
    if (!action) return;
    m_clock.schedule(seconds, std::move(action));
}

ModuleContext ExpandedContent::moduleContext() const { return ModuleContext(&m_panel, m_commands); }

std::vector<NotchModule*> ExpandedContent::visibleModules() const {
    const AppSettings& s = m_settings.settings();
    QStringList order(s.moduleOrder.begin(), s.moduleOrder.end());
    QStringList hidden(s.hiddenModules.begin(), s.hiddenModules.end());
    return m_modules.visible(order, hidden);
}

void ExpandedContent::refresh() {
    refreshButtons();
    refreshTabs();
    refreshContent();
    refreshToast();
    kit::contentChanged(this);
}

void ExpandedContent::refreshButtons() {
    const AppSettings& s = m_settings.settings();
    m_radial->setVisible(s.radialEnabled);
    m_radial->setToolTip(radialTooltip(s.radialTrigger));
    m_search->setToolTip(searchTooltip(m_hotKeys ? m_hotKeys->displayString(HotKeyAction::search) : std::nullopt));
    m_battery->refresh();
    m_storage->refresh();
}

ModuleTab* ExpandedContent::tabFor(NotchModule* module, const std::vector<NotchModule*>& all, NotchModule* selected) {
    const auto at = std::find_if(all.begin(), all.end(), [&](NotchModule* m) { return m->id() == module->id(); });
    const int index = at == all.end() ? 0 : static_cast<int>(at - all.begin());
    const bool isSelected = selected && selected->id() == module->id();
    const QString id = module->id();
    auto select = [this, id] { m_panel.selectModule(id); };
    QPointer<ModuleTab>& slot = m_tabWidgets[id];
    if (!slot || slot->module() != module) {
        delete slot.data();
        slot = new ModuleTab(module, index, isSelected, select);
    }
    slot->setIndex(index);
    slot->setSelected(isSelected);
    return slot;
}

void ExpandedContent::refreshTabs() {
    const std::vector<NotchModule*> all = visibleModules();
    NotchModule* selected = m_panel.selectedModule();
    const double width = m_coreWidth > 0 ? m_coreWidth : this->width();
    const auto [left, right] = tabCapacities(halfBandWidth(width, m_notch.width()), m_settings.settings().radialEnabled);
    m_tabs = tabLayout(all, selected, left, right);

    std::set<QString> keep;
    auto fill = [&](QWidget* row, const std::vector<NotchModule*>& list) {
        auto* layout = static_cast<QBoxLayout*>(row->layout());
        while (layout->count() > 0) delete layout->takeAt(0);
        for (NotchModule* m : list) {
            ModuleTab* tab = tabFor(m, all, selected);
            layout->addWidget(tab);
            tab->show();
            keep.insert(m->id());
        }
        row->setVisible(!list.empty());
    };
    fill(m_leftRow, m_tabs.left);
    fill(m_rightRow, m_tabs.right);
    for (auto it = m_tabWidgets.begin(); it != m_tabWidgets.end();) {
        if (!keep.contains(it.key())) {
            delete it.value().data();
            it = m_tabWidgets.erase(it);
        } else {
            ++it;
        }
    }
    m_overflow->setModules(m_tabs.overflow);
    m_overflow->setVisible(!m_tabs.overflow.empty());
}

void ExpandedContent::refreshContent() {
    NotchModule* selected = m_panel.selectedModule();
    const auto& failures = m_modules.failures();
    const auto failure = selected ? failures.find(selected->id()) : failures.end();
    const ContentKind kind = contentKind(m_panel.isSearching(), selected != nullptr, failure != failures.end());
    QString identity;
    if (kind == ContentKind::module || kind == ContentKind::failure) identity = selected->id();
    if (kind == ContentKind::failure) identity += QLatin1Char('\n') + failure->second;
    if (kind == m_contentKind && identity == m_contentIdentity && (m_content || kind == ContentKind::search)) return;

    // Search and module views fade in for one another; the failure panel and the empty notice
    // come and go at once. The panel's first content enters with the panel itself: a fade of its
    // own would stand transparent in the picture the panel's entrance draws.
    auto fades = [](ContentKind k) { return k == ContentKind::search || k == ContentKind::module; };
    const bool replaces = m_content != nullptr;
    if (QWidget* old = m_content) {
        if (fades(m_contentKind)) {
            QPointer<QWidget> gone(old);
            kit::remove(old, Transition::opacity(), [gone] {
                if (gone) gone->deleteLater();
            });
        } else {
            old->deleteLater();
            old->hide();
        }
    }
    m_content = nullptr;
    m_contentKind = kind;
    m_contentIdentity = identity;

    switch (kind) {
    case ContentKind::search:
        if (m_views && m_searched) m_content = m_views->makeSearchPanel(*m_searched);
        break;
    case ContentKind::empty:
        m_content = new kit::EmptyModulesView([this] {
            m_commands.openSettings(SettingsPane::modules);
        });
        break;
    case ContentKind::failure: {
        const QString id = selected->id();
        m_content = new kit::ModuleFailureView(selected->title(), failure->second, [this, id] { m_modules.retry(id); });
        break;
    }
    case ContentKind::module: m_content = selected->makeView(moduleContext()); break;
    }
    if (!m_content) return;
    // The view's image, kept while it reports nothing, is what its exit draws.
    (new kit::ContentImage(m_content))->watch(m_content, identity);
    m_content->setParent(m_area);
    m_content->setGeometry(m_area->rect());
    m_content->lower();
    if (replaces && fades(kind)) kit::insert(m_content, Transition::opacity());
    else m_content->show();
}

void ExpandedContent::refreshToast() {
    const std::optional<ActivityEvent> event =
        m_activity ? m_activity->feedback() : std::optional<ActivityEvent>();
    const Transition slide = Transition::move(Qt::BottomEdge).combined(Transition::opacity());
    const Animation spring = Animation::spring(0.3, 1.0);
    kit::contentChanged(this);
    if (!event) {
        if (m_toast) {
            QPointer<kit::FeedbackToast> gone(m_toast);
            kit::remove(m_toast, slide, [gone] {
                if (gone) gone->deleteLater();
            }, spring);
            m_toast = nullptr;
        }
        return;
    }
    if (m_toast) {
        m_toast->setEvent(*event);
        placeToast();
        return;
    }
    m_toast = new kit::FeedbackToast(*event, m_workspace, this);
    placeToast();
    kit::insert(m_toast, slide, spring);
}

void ExpandedContent::placeToast() {
    if (!m_toast) return;
    const QMargins m = kit::FeedbackToast::margins();
    m_toast->resize(std::min(m_toast->sizeHint().width(), width()), m_toast->sizeHint().height());
    // The pill itself sits 12 points above the bottom edge; its shadow margin hangs below that.
    m_toast->move((width() - m_toast->width()) / 2, height() - 12 - (m_toast->height() - m.bottom()));
    m_toast->raise();
}

void ExpandedContent::resizeEvent(QResizeEvent*) {
    if (m_coreWidth <= 0) refreshTabs();
    placeToast();
}

bool ExpandedContent::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_radial && event->type() == QEvent::Enter) {
        QPointer<kit::NotchIconButton> button = m_radial;
        later(kRadialRest, [button, &commands = m_commands] {
            if (button && button->isHovering()) commands.prepareRadial();
        });
    }
    if (watched == m_area && event->type() == QEvent::Resize)
        for (QWidget* child : m_area->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            child->setGeometry(m_area->rect());
    return QWidget::eventFilter(watched, event);
}

std::vector<ModuleTab*> ExpandedContent::leftTabs() const {
    std::vector<ModuleTab*> out;
    for (NotchModule* m : m_tabs.left) out.push_back(m_tabWidgets.value(m->id()));
    return out;
}

std::vector<ModuleTab*> ExpandedContent::rightTabs() const {
    std::vector<ModuleTab*> out;
    for (NotchModule* m : m_tabs.right) out.push_back(m_tabWidgets.value(m->id()));
    return out;
}

}  // namespace velto
