#include "ui/panel/CollapsedContent.h"

#include "core/activity/ActivityCenter.h"
#include "core/audio/VolumeHUDState.h"
#include "core/mail/MailBannerState.h"
#include "core/settings/SettingsStore.h"
#include "ui/kit/FeedbackToast.h"
#include "ui/kit/NotchPalette.h"
#include "ui/kit/RevealInFinderLink.h"
#include "ui/kit/Stack.h"
#include "ui/kit/SymbolView.h"
#include "ui/kit/Text.h"
#include "ui/kit/Transition.h"
#include "ui/notch/NotchViewModel.h"
#include "ui/notch/SmartContextSource.h"
#include "ui/panel/MediaWidgets.h"
#include "ui/panel/FeedbackLine.h"
#include "ui/panel/LargeVolumeHUD.h"
#include "ui/panel/LiveEar.h"
#include "ui/panel/PanelViews.h"
#include "ui/panel/PulsingDot.h"
#include "ui/panel/SideTools.h"
#include "ui/panel/VolumeHUDRow.h"

#include <QLabel>

#include <cmath>

namespace velto {

using kit::Transition;

// --- FeedbackLine ---

// --- rules ---

CollapsedContent::Element CollapsedContent::element(bool hudVisible, bool hudLarge, bool hasMailBanner,
                                                    bool hasFeedback) {
    if (hudVisible && hudLarge) return Element::largeVolume;
    if (hudVisible) return Element::volume;
    if (hasMailBanner) return Element::mailBanner;
    if (hasFeedback) return Element::feedback;
    return Element::none;
}

int CollapsedContent::elementHeight(Element e) {
    switch (e) {
    case Element::largeVolume: return LargeVolumeHUD::kHeight;
    case Element::volume: return VolumeHUDRow::kHeight;
    case Element::mailBanner: return 126;
    case Element::feedback: return FeedbackLine::kHeight;
    case Element::none: return 0;
    }
    return 0;
}

bool CollapsedContent::usesSideToolsBand(bool hasCollapsedSides, bool hudVisible, bool hasFeedback,
                                         bool hasMailBanner) {
    return hasCollapsedSides && !hudVisible && !hasFeedback && !hasMailBanner;
}

QColor CollapsedContent::earSymbolColor(const QString& source) {
    return source == QLatin1String("captures") ? LiveActivityStyle::dotColor(source) : kit::white(0.9);
}

// --- the view ---

namespace {
Transition earTransition() { return Transition::scale(0.6).combined(Transition::opacity()); }

Transition elementTransition(CollapsedContent::Element e) {
    switch (e) {
    case CollapsedContent::Element::largeVolume:
        return Transition::scale(0.96, {0.5, 0}).combined(Transition::opacity());
    case CollapsedContent::Element::mailBanner:
        return Transition::opacity().combined(Transition::offset({0, -10}));
    default: return Transition::opacity().combined(Transition::offset({0, -6}));
    }
}
}  // namespace

CollapsedContent::CollapsedContent(Clock& clock, ActivityCenter* activity, VolumeHUDState* volumeHUD,
                                   SettingsStore* settings, Workspace* workspace, MediaService* media,
                                   NotchViewModel* model, SmartContextSource* smart, MailBannerState* mailBanner,
                                   PanelViews* views, QWidget* parent)
    : QWidget(parent), m_clock(clock), m_activity(activity), m_volumeHUD(volumeHUD), m_settings(settings),
      m_workspace(workspace), m_media(media), m_model(model), m_smart(smart), m_mailBanner(mailBanner),
      m_views(views) {
    setAttribute(Qt::WA_TranslucentBackground);
    if (auto* a = m_activity) {
        connect(a, &ActivityCenter::liveChanged, this, &CollapsedContent::refreshEars);
        connect(a, &ActivityCenter::feedbackChanged, this, &CollapsedContent::refreshElement);
    }
    if (auto* hud = m_volumeHUD) {
        connect(hud, &VolumeHUDState::isVisibleChanged, this, &CollapsedContent::refreshElement);
        connect(hud, &VolumeHUDState::isLargeChanged, this, &CollapsedContent::refreshElement);
    }
    if (auto* s = m_settings) {
        connect(s, &SettingsStore::settingsChanged, this, [this] {
            if (auto* row = qobject_cast<VolumeHUDRow*>(m_element.data())) {
                row->setAccent(accent());
                row->setStyle(m_settings->settings().volumeHUDStyle);
            } else if (auto* large = qobject_cast<LargeVolumeHUD*>(m_element.data())) {
                large->setAccent(accent());
                large->setStyle(m_settings->settings().volumeHUDStyle);
            }
        });
    }
    if (m_model) {
        connect(m_model, &NotchViewModel::sideToolsOpenChanged, this, &CollapsedContent::refreshSides);
        connect(m_model, &NotchViewModel::layoutContextChanged, this, &CollapsedContent::refreshSides);
    }
    // A new message makes a new banner.
    if (m_mailBanner) connect(m_mailBanner, &MailBannerState::currentChanged, this, &CollapsedContent::refreshElement);
    refresh();
}

CollapsedContent::~CollapsedContent() = default;

std::vector<SideToolKey*> CollapsedContent::sideToolKeys() const {
    std::vector<SideToolKey*> keys;
    for (const auto* side : {&m_leftKeys, &m_rightKeys})
        for (const auto& key : *side)
            if (key) keys.push_back(key);
    return keys;
}

bool CollapsedContent::hasSmartContext() const { return m_smart && m_smart->context().has_value(); }

bool CollapsedContent::hasMailBanner() const { return m_mailBanner && m_views && m_mailBanner->current(); }

bool CollapsedContent::showsMedia() const {
    return m_settings && NotchViewModel::showsMedia(m_settings->settings(), m_media);
}

bool CollapsedContent::wantsSideBand() const {
    if (!m_model || !m_smart) return false;
    const VolumeHUDState* hud = m_volumeHUD;
    return usesSideToolsBand(m_model->collapsedSides().has_value(), hud && hud->isVisible(),
                             m_activity && m_activity->feedback().has_value(), hasMailBanner());
}

void CollapsedContent::refreshSides() {
    const bool band = wantsSideBand();
    const std::optional<NotchViewModel::SideTools> tools = band ? m_model->sideTools() : std::nullopt;
    auto sameKeys = [](const std::vector<QPointer<SideToolKey>>& shown, const std::vector<ProfileItem>& wanted) {
        if (shown.size() != wanted.size()) return false;
        for (std::size_t i = 0; i < shown.size(); ++i)
            if (!shown[i] || shown[i]->item() != wanted[i]) return false;
        return true;
    };
    const std::vector<ProfileItem> noKeys;
    const auto& left = tools ? tools->left : noKeys;
    const auto& right = tools ? tools->right : noKeys;
    NotchViewModel* model = m_model;
    SmartContextSource* smart = m_smart;
    auto rebuild = [&](std::vector<QPointer<SideToolKey>>& shown, const std::vector<ProfileItem>& wanted) {
        if (sameKeys(shown, wanted)) return;
        for (auto& key : shown)
            if (key) retire(key, Transition::scale(0.6).combined(Transition::opacity()));
        shown.clear();
        for (const ProfileItem& item : wanted) {
            auto* key = new SideToolKey(item, [model, smart, item] { smart->run(item, model); }, this);
            shown.emplace_back(key);
        }
    };
    rebuild(m_leftKeys, left);
    rebuild(m_rightKeys, right);
    if (band && !m_chevron) {
        m_chevron = new SideToolsChevron(*model, this);
        m_chevron->show();
    } else if (!band && m_chevron) {
        retire(m_chevron, Transition::opacity());
        m_chevron = nullptr;
    }
    // The application's icon stands before the right keys while they are offered.
    std::optional<SmartContext> context = tools ? smart->context() : std::nullopt;
    const QIcon icon = context ? smart->iconFor(context->app.bundleID) : QIcon();
    if (m_appIcon && (icon.isNull() || m_appIcon->toolTip() != context->app.name)) {
        retire(m_appIcon, Transition::opacity());
        m_appIcon = nullptr;
    }
    if (!icon.isNull() && !m_appIcon) {
        auto* picture = new QLabel(this);
        picture->setPixmap(icon.pixmap(QSize(16, 16), devicePixelRatioF()));
        picture->setScaledContents(true);
        picture->setFixedSize(16, 16);
        picture->setToolTip(context->app.name);
        m_appIcon = picture;
    }
    // The media ear's own chevron gives way to the band's.
    const bool chevron = m_earsKind == Ears::media && hasSmartContext() && !band;
    if (chevron != m_earChevron) refreshEars();
    place();
    for (auto* side : {&m_leftKeys, &m_rightKeys})
        for (auto& key : *side)
            if (key && !key->isVisible()) {
                key->show();
                kit::insert(key, Transition::scale(0.6).combined(Transition::opacity()), animation());
            }
    if (m_appIcon) m_appIcon->show();
}

void CollapsedContent::placeSides() {
    const auto sides = m_model->collapsedSides();
    if (!sides) return;
    const int band = static_cast<int>(std::lround(m_notch.height()));
    const double left = sides->left;
    const double notch = m_notch.width();
    auto centredAt = [band](QWidget* view, double x, int w) {
        const QSize hint = view->sizeHint();
        const int vh = std::max(hint.height(), 1);
        view->setGeometry(static_cast<int>(std::lround(x)), (band - vh) / 2, w, vh);
    };
    // Left: the keys, then the ear against the notch (when there is room for it).
    const bool leftEar = m_leftEar && left >= kEarWidth;
    if (m_leftEar) {
        m_leftEar->setVisible(leftEar);
        if (leftEar) {
            const QSize hint = m_leftEar->sizeHint();
            m_leftEar->setGeometry(static_cast<int>(std::lround(left - kEarWidth / 2.0 - hint.width() / 2.0)),
                                   (band - hint.height()) / 2, hint.width(), hint.height());
        }
    }
    double x = left - (leftEar ? kEarWidth : 0) - SideToolKey::kSlot * double(m_leftKeys.size());
    for (auto& key : m_leftKeys) {
        if (key) centredAt(key, x, SideToolKey::kSlot);
        x += SideToolKey::kSlot;
    }
    // Right: the indicator and the chevron in the ear's 40 points, the icon, the keys.
    const double right = left + notch;
    const int indicator = m_rightEar ? m_rightEar->sizeHint().width() : 0;
    const int chevron = m_chevron ? m_chevron->sizeHint().width() : 0;
    const int block = indicator + (indicator > 0 && chevron > 0 ? 3 : 0) + chevron;
    double bx = right + (kEarWidth - block) / 2.0;
    if (m_rightEar) {
        m_rightEar->setVisible(true);
        centredAt(m_rightEar, bx, indicator);
        bx += indicator + 3;
    }
    if (m_chevron) centredAt(m_chevron, m_rightEar ? bx : right + (kEarWidth - chevron) / 2.0, chevron);
    x = right + kEarWidth;
    if (m_appIcon && !m_rightKeys.empty()) {
        m_appIcon->setGeometry(static_cast<int>(std::lround(x + 5)), (band - 16) / 2, 16, 16);
        x += 26;
    }
    for (auto& key : m_rightKeys) {
        if (key) centredAt(key, x, SideToolKey::kSlot);
        x += SideToolKey::kSlot;
    }
}

kit::SymbolView* CollapsedContent::leftEar() const {
    return m_earsKind == Ears::liveActivity ? qobject_cast<kit::SymbolView*>(m_leftEar.data()) : nullptr;
}
LiveEar* CollapsedContent::rightEar() const {
    return m_earsKind == Ears::liveActivity ? qobject_cast<LiveEar*>(m_rightEar.data()) : nullptr;
}

CollapsedContent::Ears CollapsedContent::ears(bool hasLiveActivity, bool showsMedia) {
    if (hasLiveActivity) return Ears::liveActivity;
    if (showsMedia) return Ears::media;
    return Ears::none;
}

void CollapsedContent::setNotchSize(const QSizeF& size) {
    if (size == m_notch) return;
    m_notch = size;
    place();
}

QColor CollapsedContent::accent() const {
    const AccentChoice choice = m_settings ? m_settings->settings().accent : AccentChoice::silver;
    // The notch under the ears is always black: the dark scheme's accent.
    return kit::NotchPalette::forScheme(ColorScheme::dark, choice).accent;
}

std::optional<kit::Animation> CollapsedContent::animation() const {
    if (m_model) return m_model->shapeAnimation();
    return std::nullopt;
}

void CollapsedContent::refresh() {
    refreshEars();
    refreshElement();
}

void CollapsedContent::retire(QWidget* view, const Transition& transition) {
    if (!view) return;
    QPointer<QWidget> gone(view);
    kit::remove(view, transition, [gone] {
        if (gone) gone->deleteLater();
    }, animation());
}

void CollapsedContent::refreshEars() {
    const LiveActivity* first = nullptr;
    if (m_activity && !m_activity->live().isEmpty()) first = &m_activity->live().front();
    const Ears next = ears(first != nullptr, showsMedia());
    const bool chevron = next == Ears::media && hasSmartContext() && !wantsSideBand();

    if (next == m_earsKind && m_leftEar && m_rightEar) {
        if (next == Ears::liveActivity) {
            auto* symbol = qobject_cast<kit::SymbolView*>(m_leftEar.data());
            symbol->setName(first->symbol);
            symbol->setColor(earSymbolColor(first->source));
            qobject_cast<LiveEar*>(m_rightEar.data())->setActivity(*first);
            place();
            return;
        }
        // The media widgets follow the player themselves; only the chevron comes and goes.
        if (next == Ears::media && chevron == m_earChevron) return;
    }
    if (next != m_earsKind || !m_leftEar) {
        retire(m_leftEar, earTransition());
        m_leftEar = nullptr;
    }
    retire(m_rightEar, earTransition());
    m_rightEar = nullptr;
    m_earsKind = next;
    m_earChevron = chevron;

    switch (next) {
    case Ears::none: return;
    case Ears::liveActivity: {
        auto* symbol = new kit::SymbolView(first->symbol, 14, this);
        symbol->setColor(earSymbolColor(first->source));
        m_leftEar = symbol;
        m_rightEar = new LiveEar(*first, m_clock, this);
        break;
    }
    case Ears::media:
        if (!m_leftEar) {
            m_leftEar = media_widgets::artworkEar(*m_media);
            if (m_leftEar) m_leftEar->setParent(this);
            else m_leftEar = new QWidget(this);
        }
        m_rightEar = makeMediaRightEar();
        break;
    }
    m_leftEar->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_rightEar->setAttribute(Qt::WA_TransparentForMouseEvents);
    place();
    if (!m_leftEar->isVisible()) {
        m_leftEar->show();
        kit::insert(m_leftEar, earTransition(), animation());
    }
    m_rightEar->show();
    kit::insert(m_rightEar, earTransition(), animation());
}

QWidget* CollapsedContent::makeMediaRightEar() {
    auto row = kit::Stack::horizontal(3);
    if (QWidget* indicator = media_widgets::barsEar(*m_media)) row.add(indicator);
    if (m_earChevron) {
        auto* chevron = new kit::SymbolView(QStringLiteral("chevron.right"), 7);
        chevron->setColor(kit::white(0.55));
        row.add(chevron);
    }
    return kit::container(row, this);
}

void CollapsedContent::refreshElement() {
    const VolumeHUDState* hud = m_volumeHUD;
    const std::optional<ActivityEvent> feedback = m_activity ? m_activity->feedback() : std::optional<ActivityEvent>();
    const Element next = element(hud && hud->isVisible(), hud && hud->isLarge(), hasMailBanner(), feedback.has_value());
    // A new mail message replaces the banner; every other element updates in place.
    const QString identity = next == Element::mailBanner ? m_mailBanner->current()->id() : QString();
    if (next == m_elementKind && identity == m_elementIdentity) {
        if (auto* line = qobject_cast<FeedbackLine*>(m_element.data()); line && feedback) line->setEvent(*feedback);
        // A view built with nothing under the notch still has its sides to build.
        refreshSides();
        return;
    }
    retire(m_element, elementTransition(m_elementKind));
    m_element = nullptr;
    m_elementKind = next;
    m_elementIdentity = identity;
    const VolumeHUDStyle style = m_settings ? m_settings->settings().volumeHUDStyle : VolumeHUDStyle::bars;
    switch (next) {
    case Element::largeVolume:
        m_element = new LargeVolumeHUD(m_volumeHUD, accent(), style, m_clock, this);
        break;
    case Element::volume:
        m_element = new VolumeHUDRow(m_volumeHUD, accent(), style, true, 40, 6, m_clock, this);
        break;
    case Element::mailBanner:
        m_element = m_views->makeMailBanner(*m_mailBanner->current(), m_mailBanner->extra());
        if (m_element) m_element->setParent(this);
        break;
    case Element::feedback: m_element = new FeedbackLine(*feedback, m_workspace, this); break;
    case Element::none: break;
    }
    refreshSides();
    if (!m_element) return;
    place();
    kit::insert(m_element, elementTransition(next), animation());
}

void CollapsedContent::resizeEvent(QResizeEvent*) { place(); }

bool CollapsedContent::event(QEvent* e) {
    // An ear's size changed (its running time grew a digit).
    if (e->type() == QEvent::LayoutRequest) place();
    return QWidget::event(e);
}

void CollapsedContent::place() {
    const int w = width();
    const int band = static_cast<int>(std::lround(m_notch.height()));
    auto centredIn = [band](QWidget* view, double centreX) {
        const QSize hint = view->sizeHint();
        const int vw = std::max(hint.width(), 1), vh = std::max(hint.height(), 1);
        view->setGeometry(static_cast<int>(std::lround(centreX - vw / 2.0)), (band - vh) / 2, vw, vh);
    };
    if (m_chevron && m_model->collapsedSides()) {
        placeSides();
    } else {
        if (m_leftEar) {
            m_leftEar->setVisible(true);
            centredIn(m_leftEar, kEarWidth / 2.0);
        }
        if (m_rightEar) centredIn(m_rightEar, w - kEarWidth / 2.0);
    }
    if (m_element) m_element->setGeometry(0, band, w, elementHeight(m_elementKind));
}

}  // namespace velto
