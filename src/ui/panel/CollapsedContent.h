#pragma once

// What the collapsed notch shows: a band as tall as the notch with an ear on each side while a
// live activity runs or music plays (the activity wins both ears), and under it at most one
// element: the large volume indicator, the volume row, the new-mail banner or the one-line
// feedback, in that order of precedence.
//
//   auto* content = new CollapsedContent(clock, &activity, &hud, &settings, &workspace);
//   content->setNotchSize({190, 32});
//   content->resize(coreSize);                 // the root view sizes it to the outline's core

#include "core/activity/ActivityEvent.h"
#include "ui/kit/Animation.h"
#include "ui/panel/SideTools.h"

#include <QPointer>
#include <QSizeF>
#include <QWidget>

#include <vector>
#include <optional>

namespace velto {

class ActivityCenter;
class Clock;
class LiveEar;
class MailBannerState;
class MediaService;
class NotchViewModel;
class PanelViews;
class SideToolKey;
class SideToolsChevron;
class SmartContextSource;
class SettingsStore;
class VolumeHUDState;
class Workspace;
namespace kit {
class RevealInFinderLink;
class SymbolView;
class Text;
class Transition;
}  // namespace kit

class CollapsedContent : public QWidget {
    Q_OBJECT
public:
    // What it reads; a missing store shows nothing of its part. Its changes play with the
    // outline's animation of `model` (none: each transition's own). `workspace` is where the
    // feedback's files are revealed. `media` is the player whose artwork and indicator the ears
    // show while the settings let music show there (none: no media ears). `model` and `smart`,
    // the screen's view model and the front application's toolbar, give the side keys and their
    // chevron beside the notch (either none: never a side-tools band); while the front
    // application offers its context keys, the media ear points to them. While `mailBanner`
    // holds a message, `views` make its banner, one per message (either none: never a banner).
    explicit CollapsedContent(Clock& clock, ActivityCenter* activity = nullptr, VolumeHUDState* volumeHUD = nullptr,
                              SettingsStore* settings = nullptr, Workspace* workspace = nullptr,
                              MediaService* media = nullptr, NotchViewModel* model = nullptr,
                              SmartContextSource* smart = nullptr, MailBannerState* mailBanner = nullptr,
                              PanelViews* views = nullptr, QWidget* parent = nullptr);
    ~CollapsedContent() override;

    void setNotchSize(const QSizeF& size);
    QSizeF notchSize() const { return m_notch; }

    enum class Element { largeVolume, volume, mailBanner, feedback, none };
    // The one element under the band.
    static Element element(bool hudVisible, bool hudLarge, bool hasMailBanner, bool hasFeedback);
    static int elementHeight(Element element);
    // The side-tools band only while nothing is shown under the band.
    static bool usesSideToolsBand(bool hasCollapsedSides, bool hudVisible, bool hasFeedback, bool hasMailBanner);
    // The left ear's symbol: red for a screen recording, else white at 0.9.
    static QColor earSymbolColor(const QString& source);
    static constexpr int kEarWidth = 40;

    // What the ears show: the first live activity, else the music, else nothing.
    enum class Ears { none, liveActivity, media };
    static Ears ears(bool hasLiveActivity, bool showsMedia);

    Element currentElement() const { return m_elementKind; }
    Ears currentEars() const { return m_earsKind; }
    // The element's view (none while nothing is shown); removed views finish their transition apart.
    QWidget* elementView() const { return m_element; }
    // The live activity's ears (none otherwise).
    kit::SymbolView* leftEar() const;
    LiveEar* rightEar() const;
    // The ears' views, whatever they show (none while they show nothing).
    QWidget* leftEarView() const { return m_leftEar; }
    QWidget* rightEarView() const { return m_rightEar; }
    // Follows a change of what the ears may show (the music, the front application).
    void refreshEars();
    // The side-tools band is on show: the chevron beside the right ear, and the keys while open.
    bool showsSideToolsBand() const { return m_chevron != nullptr; }
    SideToolsChevron* sideToolsChevron() const { return m_chevron; }
    std::vector<SideToolKey*> sideToolKeys() const;

protected:
    void resizeEvent(QResizeEvent*) override;
    bool event(QEvent* e) override;

private:
    void refresh();
    void refreshElement();
    void refreshSides();
    bool wantsSideBand() const;
    bool hasSmartContext() const;
    bool hasMailBanner() const;
    bool showsMedia() const;
    void placeSides();
    QWidget* makeMediaRightEar();
    void place();
    QColor accent() const;
    std::optional<kit::Animation> animation() const;
    void retire(QWidget* view, const kit::Transition& transition);

    Clock& m_clock;
    ActivityCenter* m_activity;
    VolumeHUDState* m_volumeHUD;
    SettingsStore* m_settings;
    Workspace* m_workspace;
    MediaService* m_media;
    NotchViewModel* m_model;
    SmartContextSource* m_smart;
    MailBannerState* m_mailBanner;
    PanelViews* m_views;
    QSizeF m_notch{190, 32};

    QPointer<QWidget> m_leftEar;
    QPointer<QWidget> m_rightEar;
    Ears m_earsKind = Ears::none;
    bool m_earChevron = false;
    Element m_elementKind = Element::none;
    QString m_elementIdentity;
    QPointer<QWidget> m_element;
    QPointer<SideToolsChevron> m_chevron;
    QPointer<QWidget> m_appIcon;
    std::vector<QPointer<SideToolKey>> m_leftKeys, m_rightKeys;
};

}  // namespace velto
