#pragma once

// What the collapsed notch shows: a band as tall as the notch with an ear on each side while a
// live activity runs, and under it at most one element: the large volume indicator, the volume
// row, the new-mail banner or the one-line feedback, in that order of precedence.
//
//   auto* content = new CollapsedContent({&clock, &activity, &hud, &settings, &workspace});
//   content->setNotchSize({190, 32});
//   content->resize(coreSize);                 // the root view sizes it to the outline's core

#include "core/activity/ActivityEvent.h"
#include "ui/kit/Motion.h"

#include <QPointer>
#include <QSizeF>
#include <QWidget>

#include <functional>
#include <optional>

namespace velto {

class ActivityCenter;
class Clock;
class LiveEar;
namespace kit {
class RevealInFinderLink;
}  // namespace kit
class SettingsStore;
class VolumeHUDState;
class Workspace;
namespace kit {
class SymbolView;
class Text;
class Transition;
}  // namespace kit

// One result under the collapsed notch: symbol in the style's colour, title, reveal link.
class FeedbackLine : public QWidget {
    Q_OBJECT
public:
    // Its link reveals the result's files through `workspace`.
    FeedbackLine(const ActivityEvent& event, Workspace* workspace, QWidget* parent = nullptr);
    void setEvent(const ActivityEvent& event);
    const ActivityEvent& event() const { return m_event; }
    kit::SymbolView* symbolView() const { return m_symbol; }
    kit::Text* titleText() const { return m_title; }
    kit::RevealInFinderLink* revealLink() const { return m_link; }
    // The row's own width (symbol, title, link and padding), which the caller centres.
    QRect contentRect() const;

    static constexpr int kHeight = 30;

protected:
    void showEvent(QShowEvent*) override;

private:
    void refreshFiles();

    ActivityEvent m_event;
    kit::SymbolView* m_symbol;
    kit::Text* m_title;
    kit::RevealInFinderLink* m_link;
    QWidget* m_row;
};

class CollapsedContent : public QWidget {
    Q_OBJECT
public:
    // What it reads. The clock is required; a missing store shows nothing of its part.
    struct Sources {
        Clock* clock = nullptr;
        ActivityCenter* activity = nullptr;
        VolumeHUDState* volumeHUD = nullptr;
        SettingsStore* settings = nullptr;
        Workspace* workspace = nullptr;  // where the feedback's files are revealed
    };
    // The new-mail banner's place, held by the mail subsystem: its message's identity and its view.
    struct MailBanner {
        QString id;
        std::function<QWidget*()> make;
    };

    explicit CollapsedContent(const Sources& sources, QWidget* parent = nullptr);
    ~CollapsedContent() override;

    void setNotchSize(const QSizeF& size);
    QSizeF notchSize() const { return m_notch; }
    void setMailBanner(std::optional<MailBanner> banner);
    // The animation element changes are played with (the outline's); none given: each
    // transition's own.
    void setAnimation(std::function<kit::Animation()> animation) { m_animation = std::move(animation); }

    enum class Element { largeVolume, volume, mailBanner, feedback, none };
    // The one element under the band.
    static Element element(bool hudVisible, bool hudLarge, bool hasMailBanner, bool hasFeedback);
    static int elementHeight(Element element);
    // The side-tools band only while nothing is shown under the band.
    static bool usesSideToolsBand(bool hasCollapsedSides, bool hudVisible, bool hasFeedback, bool hasMailBanner);
    // The left ear's symbol: red for a screen recording, else white at 0.9.
    static QColor earSymbolColor(const QString& source);
    static constexpr int kEarWidth = 40;

    Element currentElement() const { return m_elementKind; }
    // The element's view (none while nothing is shown); removed views finish their transition apart.
    QWidget* elementView() const { return m_element; }
    kit::SymbolView* leftEar() const;
    LiveEar* rightEar() const;

protected:
    void resizeEvent(QResizeEvent*) override;
    bool event(QEvent* e) override;

private:
    void refresh();
    void refreshEars();
    void refreshElement();
    void place();
    QColor accent() const;
    std::optional<kit::Animation> animation() const;
    void retire(QWidget* view, const kit::Transition& transition);

    Sources m_sources;
    QSizeF m_notch{190, 32};
    std::optional<MailBanner> m_mail;
    std::function<kit::Animation()> m_animation;

    QPointer<kit::SymbolView> m_leftEar;
    QPointer<LiveEar> m_rightEar;
    Element m_elementKind = Element::none;
    QString m_elementIdentity;
    QPointer<QWidget> m_element;
};

}  // namespace velto
