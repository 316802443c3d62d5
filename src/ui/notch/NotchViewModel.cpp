#include "ui/notch/NotchViewModel.h"

#include "ui/notch/SmartContextSource.h"

#include "core/activity/ActivityCenter.h"
#include "core/audio/VolumeHUDState.h"
#include "core/mail/MailBannerState.h"
#include "core/settings/SettingsStore.h"
#include "core/state/NotchStateMachine.h"
#include "core/support/Clock.h"
#include "system/media/MediaService.h"
#include "ui/notch/DropIntake.h"
#include "ui/notch/ModuleRegistry.h"

#include <QPointer>

#include <cmath>

namespace velto {

namespace {

QStringList toList(const std::vector<QString>& values) { return QStringList(values.begin(), values.end()); }

double speedFactor(AnimationSpeed speed) {
    switch (speed) {
    case AnimationSpeed::relaxed: return 1.3;
    case AnimationSpeed::normal: return 1.0;
    case AnimationSpeed::fast: return 0.75;
    }
    return 1.0;
}

constexpr int maxSideKeys = 9;

}  // namespace

std::optional<NotchViewModel::DropZone> NotchViewModel::dropZone(int rawValue) {
    switch (rawValue) {
    case 0: return DropZone::airdrop;
    case 1: return DropZone::actions;
    case 2: return DropZone::notch;
    default: return std::nullopt;
    }
}

class NotchViewModel::PanelCommands final : public AppCommands {
public:
    explicit PanelCommands(NotchViewModel& model) : m_model(model) {}

    void openSettings(std::optional<SettingsPane> pane, const QString& selection = {}) override {
        app().openSettings(pane, selection);
    }
    bool offers(Editor editor) const override { return app().offers(editor); }
    QWidget* makeToolForm(const TrayToolForm& request) override { return app().makeToolForm(request); }
    void annotate(const QUrl& image) override { app().annotate(image); }
    void organizePDF(const QUrl& pdf) override { app().organizePDF(pdf); }
    void showNotch() override { app().showNotch(); }
    void openModule(const QString& moduleID) override { app().openModule(moduleID); }
    bool isPanelOpen() const override { return app().isPanelOpen(); }
    void openSearch() override { app().openSearch(); }
    void openFilesInNotch(const QList<QUrl>& files) override { app().openFilesInNotch(files); }
    void openRadial() override { app().openRadial(); }
    void prepareRadial() override { app().prepareRadial(); }
    void closePanel() override { m_model.send(NotchEvent::dismiss); }
    SystemWindowHold holdOpenForSystemWindow() override { return m_model.holdOpenForSystemWindow(); }
    void quit() override { app().quit(); }
    void openStudio(const QString& videoPath) override { app().openStudio(videoPath); }
    void openRecordingBar() override { app().openRecordingBar(); }

private:
    AppCommands& app() const { return m_model.m_deps.commands; }
    NotchViewModel& m_model;
};

NotchViewModel::NotchViewModel(quint32 displayID, const NotchMetrics& metrics, NotchDependencies dependencies,
                               QObject* parent)
    : PanelSelection(parent), m_displayID(displayID), m_metrics(metrics), m_deps(std::move(dependencies)),
      m_commands(std::make_unique<PanelCommands>(*this)), m_drops(std::make_unique<DropIntake>(*this)) {
    auto relayout = [this] { Q_EMIT layoutContextChanged(); };
    for (auto signal : {&NotchViewModel::stateChanged, &NotchViewModel::metricsChanged,
                        &NotchViewModel::selectedModuleChanged, &NotchViewModel::searchingChanged,
                        &NotchViewModel::showsSmartStripChanged, &NotchViewModel::sideToolsOpenChanged})
        connect(this, signal, this, relayout);
    connect(&m_deps.settings, &SettingsStore::settingsChanged, this, relayout);
    connect(&m_deps.modules, &ModuleRegistry::modulesChanged, this, relayout);
    connect(&m_deps.modules, &ModuleRegistry::contentWidthsChanged, this, relayout);
    connect(&m_deps.activity, &ActivityCenter::liveChanged, this, relayout);
    connect(&m_deps.activity, &ActivityCenter::feedbackChanged, this, relayout);
    connect(&m_deps.volumeHUD, &VolumeHUDState::isVisibleChanged, this, relayout);
    connect(&m_deps.volumeHUD, &VolumeHUDState::isLargeChanged, this, relayout);
    connect(&m_deps.media, &MediaService::isPlayingChanged, this, relayout);
    connect(&m_deps.media, &MediaService::trackChanged, this, relayout);
    connect(&m_deps.mailBanner, &MailBannerState::currentChanged, this, relayout);
    connect(&m_deps.smart, &SmartContextSource::changed, this, relayout);
}

NotchViewModel::~NotchViewModel() = default;

void NotchViewModel::gulp() {
    ++m_gulpSerial;
    Q_EMIT gulpSerialChanged();
}

Clock& NotchViewModel::clock() const { return m_deps.clock; }

const AppSettings& NotchViewModel::settings() const { return m_deps.settings.settings(); }

void NotchViewModel::send(NotchEvent event) {
    const NotchBehavior behavior = settings().behavior();
    const NotchState next = NotchStateMachine::reduce(m_state, event, behavior);
    if (next == m_state) return;

    const NotchPresentation old = m_state.presentation;
    const NotchLayoutContext context = layoutContext();
    const NotchShapeSpec newShape = NotchLayout::shape(next.presentation, context);
    const NotchShapeSpec oldShape = NotchLayout::shape(old, context);

    if (event == NotchEvent::dragEntered) {
        setDroppedItems({});
        setDropZone(DropZone::actions);
    }

    m_stateAnimation = motion(oldShape.coreSize.height < newShape.coreSize.height);
    m_state = next;
    Q_EMIT stateChanged();

    if (next.presentation == old) return;
    m_presentationChangedAt = clock().elapsed();

    if (next.presentation.kind() == NotchPresentation::Kind::expanded) activateSelected();
    if (next.presentation.kind() == NotchPresentation::Kind::collapsed) {
        setSearching(false);
        setShowsSmartStrip(false);
    }
    if (onTransition) onTransition(old, next.presentation, event);
}

void NotchViewModel::setMetrics(const NotchMetrics& metrics) {
    if (m_metrics == metrics) return;
    m_metrics = metrics;
    Q_EMIT metricsChanged();
}

void NotchViewModel::setDroppedItems(QList<DroppedItem> items) {
    if (m_droppedItems == items) return;
    m_droppedItems = std::move(items);
    Q_EMIT droppedItemsChanged();
}

void NotchViewModel::setDropTargeted(bool targeted) {
    if (m_dropTargeted == targeted) return;
    m_dropTargeted = targeted;
    Q_EMIT dropTargetedChanged();
}

void NotchViewModel::setDropZone(DropZone zone, const kit::Animation& animation) {
    if (m_dropZone == zone) return;
    m_dropZone = zone;
    m_dropZoneAnimation = animation;
    Q_EMIT dropZoneChanged();
}

std::vector<NotchModule*> NotchViewModel::visibleModules() const {
    const AppSettings& s = settings();
    return m_deps.modules.visible(toList(s.moduleOrder), toList(s.hiddenModules));
}

NotchModule* NotchViewModel::selectedModule() const {
    const auto visible = visibleModules();
    if (visible.empty()) return nullptr;
    if (m_selectedModuleID)
        for (NotchModule* module : visible)
            if (module->id() == *m_selectedModuleID) return module;
    return visible.front();
}

void NotchViewModel::activateSelected() {
    if (NotchModule* module = selectedModule()) m_deps.modules.activateIfNeeded(*module);
}

void NotchViewModel::selectModule(const QString& id) {
    setSearching(false);
    if (m_selectedModuleID == id) return;
    m_selectionAnimation = kit::Animation::spring(0.22, 0.85);
    m_selectedModuleID = id;
    Q_EMIT selectedModuleChanged();
    activateSelected();
}

void NotchViewModel::selectModule(int index) {
    const auto visible = visibleModules();
    if (index < 0 || index >= int(visible.size())) return;
    selectModule(visible[size_t(index)]->id());
}

void NotchViewModel::selectAdjacentModule(int step) {
    const auto visible = visibleModules();
    const int n = int(visible.size());
    if (n == 0) return;
    int current = 0;
    if (NotchModule* selected = selectedModule())
        for (int i = 0; i < n; ++i)
            if (visible[size_t(i)] == selected) current = i;
    // Wraps both ways, also for steps larger than the list.
    const int next = ((current + step) % n + n) % n;
    selectModule(visible[size_t(next)]->id());
}

void NotchViewModel::setPresentingSystemUI(bool presenting) {
    if (m_presentingSystemUI == presenting) return;
    m_presentingSystemUI = presenting;
    Q_EMIT presentingSystemUIChanged();
}

AppCommands& NotchViewModel::commands() { return *m_commands; }

SystemWindowHold NotchViewModel::holdOpenForSystemWindow() {
    ++m_systemWindowHolds;
    setPresentingSystemUI(true);
    // The model may be gone when a window outlives the panel (a screen removed under it).
    return SystemWindowHold::releasing([model = QPointer<NotchViewModel>(this)] {
        if (!model || model->m_systemWindowHolds == 0) return;
        if (--model->m_systemWindowHolds == 0) model->setPresentingSystemUI(false);
    });
}

void NotchViewModel::setSearching(bool searching) {
    if (!searching) setSearchQuery(QString());
    if (m_searching == searching) return;
    m_searching = searching;
    Q_EMIT searchingChanged();
}

void NotchViewModel::setSearchQuery(const QString& query) {
    if (m_searchQuery == query) return;
    m_searchQuery = query;
    Q_EMIT searchQueryChanged();
}

void NotchViewModel::setDroplet(std::optional<Droplet> droplet) {
    // A droplet is the same droplet while its id is; a new image alone is announced as well.
    const bool same = m_droplet.has_value() == droplet.has_value() &&
                      (!droplet || (m_droplet->id == droplet->id && m_droplet->image == droplet->image));
    m_droplet = std::move(droplet);
    if (!same) Q_EMIT dropletChanged();
}

void NotchViewModel::setShowsSmartStrip(bool shows) {
    if (m_showsSmartStrip == shows) return;
    m_showsSmartStrip = shows;
    Q_EMIT showsSmartStripChanged();
}

void NotchViewModel::setSideToolsOpen(bool open) {
    if (m_sideToolsOpen == open) return;
    m_sideToolsOpen = open;
    Q_EMIT sideToolsOpenChanged();
}

void NotchViewModel::requestHomePage(int direction) {
    m_homePageDirection = direction;
    ++m_homePageSerial;
    Q_EMIT homePageRequested(direction);
}

bool NotchViewModel::showsMedia(const AppSettings& settings, const MediaService* media) {
    return settings.showMediaWhenCollapsed && media && media->isPlaying() && media->track().has_value();
}

bool NotchViewModel::showsMediaWhenCollapsed() const { return showsMedia(settings(), &m_deps.media); }

std::optional<NotchViewModel::SideTools> NotchViewModel::sideTools() const {
    if (!m_sideToolsOpen) return std::nullopt;
    const auto context = m_deps.smart.context();
    if (!context) return std::nullopt;
    auto keys = std::optional<std::vector<ProfileItem>>(context->stripItems());
    if (keys->size() > size_t(maxSideKeys)) keys->resize(maxSideKeys);
    SideTools tools;
    if (settings().dazezAdezuSides == DazezAdezuSides::right) {
        tools.right = std::move(*keys);
    } else {
        const size_t leftCount = (keys->size() + 1) / 2;
        tools.left.assign(keys->begin(), keys->begin() + qsizetype(leftCount));
        tools.right.assign(keys->begin() + qsizetype(leftCount), keys->end());
    }
    return tools;
}

std::optional<CollapsedSides> NotchViewModel::collapsedSides() const {
    const bool live = !m_deps.activity.live().isEmpty() || showsMediaWhenCollapsed();
    const double base = live ? NotchLayout::earWidth : 0;
    if (!settings().dazezAdezuEnabled || !m_deps.smart.context()) return std::nullopt;
    const auto tools = sideTools();
    if (!tools) return CollapsedSides{base, NotchLayout::earWidth};
    const double left = tools->left.empty() ? 0 : 32.0 * double(tools->left.size()) + 12;
    return CollapsedSides{base + left, 32.0 * double(tools->right.size()) + 34 + NotchLayout::earWidth};
}

std::optional<double> NotchViewModel::expandedContentWidth() const {
    if (m_state.presentation.kind() != NotchPresentation::Kind::expanded || m_searching) return std::nullopt;
    NotchModule* module = selectedModule();
    if (!module) return std::nullopt;
    const auto width = module->contentWidth();
    if (!width) return std::nullopt;
    return std::ceil(*width + 20);
}

NotchLayoutContext NotchViewModel::layoutContext() const {
    const AppSettings& s = settings();
    NotchLayoutContext c;
    c.metrics = m_metrics;
    c.panelSize = s.panelSize;
    c.hasLiveActivity = !m_deps.activity.live().isEmpty() || showsMediaWhenCollapsed();
    c.hasFeedback = m_deps.activity.feedback().has_value();
    c.nonNotchStyle = s.nonNotchStyle;
    c.hasHUD = m_deps.volumeHUD.showsRow();
    c.hasLargeHUD = m_deps.volumeHUD.showsLarge();
    c.hasMailBanner = m_deps.mailBanner.current().has_value() &&
                      m_state.presentation.kind() == NotchPresentation::Kind::collapsed;
    c.hasContextStrip = m_showsSmartStrip && m_deps.smart.context().has_value();
    c.collapsedSides = collapsedSides();
    c.expandedContentWidth = expandedContentWidth();
    return c;
}

kit::Animation NotchViewModel::motion(bool opening) const {
    const AppSettings& s = settings();
    if (!s.animationsEnabled) return kit::Animation::none();
    const double factor = speedFactor(s.animationSpeed);
    if (prefersReducedMotion()) return kit::Animation::easeInOut(0.16 * factor);
    return opening ? kit::Animation::spring(0.5 * factor, 0.7) : kit::Animation::spring(0.32 * factor, 0.95);
}

ColorScheme NotchViewModel::desktopColorScheme() const {
    return m_deps.desktop.colorScheme();
}

bool NotchViewModel::prefersReducedMotion() const { return m_deps.desktop.prefersReducedMotion(); }

kit::Animation NotchViewModel::shapeAnimation() const {
    if (!settings().animationsEnabled) return kit::Animation::none();
    const bool settled = !m_presentationChangedAt || clock().elapsed() - *m_presentationChangedAt > 0.7;
    // A collapsed notch that changes shape on its own (a live activity, the volume) eases in.
    if (m_state.presentation.kind() == NotchPresentation::Kind::collapsed && settled)
        return kit::Animation::spring(0.42, 1.0);
    return motion(true);
}

QString NotchViewModel::describe(const NotchPresentation& p) {
    switch (p.kind()) {
    case NotchPresentation::Kind::collapsed: return QStringLiteral("collapsed");
    case NotchPresentation::Kind::preview: return QStringLiteral("preview");
    case NotchPresentation::Kind::expanded: return QStringLiteral("expanded");
    case NotchPresentation::Kind::contextual:
        return p.context() == ContextKind::dropTarget ? QStringLiteral("contextual(dropTarget)")
                                                      : QStringLiteral("contextual(dropResult)");
    }
    return {};
}

}  // namespace velto
