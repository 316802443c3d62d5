#pragma once

// The whole content of one notch window: the notch outline hanging from the top edge, filled
// with the palette's background (black while collapsed), the content of the current
// presentation inside it, the rim light while open, the pulse and bounce when an item is
// swallowed, and the flight of a dropped item over everything.
//
//   NotchRootView::Maker rootViews(&views, storage);
//   environment.rootViews = &rootViews;   // one root view per notch window
//
// It owns no state of the notch: it reads the view model and sends it events.

#include "core/geometry/NotchLayout.h"
#include "ui/kit/Animation.h"
#include "ui/kit/NotchPalette.h"
#include "ui/notch/NotchOutlineSource.h"
#include "ui/notch/NotchRootViews.h"
#include "ui/panel/PreviewContent.h"
#include "ui/panel/StorageIssuesButton.h"

#include <QPointer>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <optional>

namespace velto {

class DropletView;
class HotKeyTexts;
class LightPulse;
namespace kit {
class ContentImage;
}
class MovingRim;
class NotchViewModel;
class PanelViews;
namespace views {
class NotchBody;
}

// How the root view looks where a test fixes it; the application leaves both to the desktop.
struct NotchRootLook {
    // Whether the window's see-through parts are blended (none: ask the window system).
    std::optional<bool> composited;
    // The shortcuts' texts (none: the dependencies' hot keys). For the rendering tests, which
    // show a fixed text rather than whatever registered here.
    const HotKeyTexts* hotKeys = nullptr;
};

class NotchRootView : public QWidget, public NotchOutlineSource {
    Q_OBJECT
public:
    using Look = NotchRootLook;

    // `views` makes the views of the folders above this one (none: no drop tray, search panel or
    // mail banner is drawn, as in the view tests); `storage` lists the stores whose problems the
    // open panel's warning reports (none: the warning never shows). The rest comes from the view model's dependencies (the
    // stores, the shortcuts, media, the agenda and the application's commands, quitting among them).
    explicit NotchRootView(NotchViewModel& model, PanelViews* views = nullptr, StorageIssueSources* storage = nullptr,
                           Look look = {}, QWidget* parent = nullptr);
    ~NotchRootView() override;

    // The window controllers' maker of root views, each made with the arguments above.
    class Maker : public NotchRootViews {
    public:
        explicit Maker(PanelViews* views, StorageIssueSources* storage, Look look = {})
            : m_views(views), m_storage(storage), m_look(look) {}
        QWidget* makeRootView(NotchViewModel& model) override;

    private:
        PanelViews* m_views;
        StorageIssueSources* m_storage;
        Look m_look;
    };

    QPainterPath currentOutline() const override;

    NotchViewModel* model() const { return m_model; }

    // What is drawn now, for tests.
    NotchShapeSpec targetShape() const;
    // The outline's frame in the view (the animated one), and the notch's centre in the view.
    QRectF outlineRect() const;
    double notchCentreX() const;
    kit::NotchPalette palette() const;
    QWidget* content() const { return m_content; }
    // The rim while the notch shows it (none while it fades out or waits hidden for the next opening).
    MovingRim* rim() const;
    LightPulse* pulse() const { return m_pulse; }
    DropletView* droplet() const;
    bool isBouncing() const;
    bool isShapeAnimating() const;

    // The notch's right-click menu, as shown.
    void populateContextMenu(class QMenu* menu);

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class views::NotchBody;
    void onStateChanged();
    void onShapeInputsChanged();
    void onGulp();
    void onDroplet();
    void applyShape(bool animated);
    void place();
    // The outline's path over `outline` (none while the notch is hidden).
    QPainterPath outlinePath(const QRectF& outline) const;
    // The corner radii the outline is drawn with: the animated ones, or their end once the
    // outline stands on its last pixels and they are within a few hundredths of it.
    QSizeF shownRadii() const;
    void placeAtFrameEnd();
    void refreshPalette();
    void refreshRim();
    void switchContent();
    QWidget* makeContent(const NotchPresentation& presentation);
    // What decides the open panel's look besides what its views report: the image kept of it
    // serves the next opening only under the same key.
    QString panelKey() const;
    // A panel content that has gone: kept aside, hidden, while its image is current, so that it
    // hears every change until the next opening; else deleted.
    void settleGone(QWidget* gone);
    void clicked();
    ColorScheme windowScheme() const;

    // The shortcuts' texts the hints and tooltips read (none: no key named).
    const HotKeyTexts* hotKeys() const;

    NotchViewModel* m_model;
    PanelViews* m_views;
    StorageIssueSources* m_storage;
    Look m_look;

    QWidget* m_notch;         // the outline with room around it for the pulse's glow
    views::NotchBody* m_body;  // the outline: background, clipped content
    QPointer<QWidget> m_content;
    NotchPresentation m_contentFor = NotchPresentation::collapsed();
    // The open panel's last image and blurs, and the closed panel's content that still watches
    // for changes to it (none once one was reported).
    kit::ContentImage* m_panelImage;
    QPointer<QWidget> m_witness;
    QPointer<MovingRim> m_rim;  // kept, hidden, between openings
    bool m_rimShown = false;
    LightPulse* m_pulse = nullptr;
    QPointer<DropletView> m_droplet;
    QUuid m_dropletID;

    // The outline, animated: core width and height, top and bottom radius, offset, visibility.
    kit::Animated<QSizeF> m_core;
    kit::Animated<QSizeF> m_radii;
    kit::Animated<double> m_offset;
    kit::Animated<double> m_visibility;
    bool m_shapeSet = false;
    kit::Animated<double> m_bounce;
    bool m_open = false;
    QPointer<QWidget> m_watchedWindow;
    bool m_composited;
    QImage m_shadow;
    QSizeF m_shadowFor;
    QSizeF m_shadowRadii;
    bool m_placeQueued = false;
    // What this view last drew itself (the outline's fill or shadow), to repaint only that.
    struct Drawn {
        QRectF outline;
        QSizeF radii;
        QColor fill;
        double visibility = 0;
        bool open = false;
        bool operator==(const Drawn&) const = default;
    };
    QRect drawnRect(const Drawn& drawn) const;
    // Whether this view paints the pixels of the window's cut solid in `colour` under the body.
    bool fillsSolidUnder(const QColor& colour) const;
    // Without a compositor: the pixels filled solid under the notch, for the outline as placed.
    const QRegion& solid();
    void drawUnder(double dpr);
    Drawn m_drawn;
    // What this view draws, drawn once per outline.
    QImage m_under;  // over the pixels of m_underStore
    QImage m_underStore;
    QPoint m_underAt;
    Drawn m_underFor;
    QRegion m_solid;  // without a compositor: the pixels filled solid under the notch
    bool m_outlineReported = false;
};

}  // namespace velto
