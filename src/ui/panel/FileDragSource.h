#pragma once

// Laid over a file tile (the shelf's, the drop tray's, the Home card's): a click, a double click,
// or a drag of the tile's files out of the panel to the file manager, another application or a
// drop target inside the panel (InternalDropTargets). Right clicks pass to the tile beneath, for
// its context menu.
//
//   auto* source = new FileDragSource(tile);       // covers the tile; follows its size
//   source->urls = [item] { return QList<QUrl>{item.url()}; };
//   source->onDragEnded = [](bool gone) { if (gone) ... };
//
// A drag offers copy and move as text/uri-list; the receiving application chooses. It never
// deletes or trashes anything itself: what it reports is only whether the files left their place.
// A tile of a link or a text drags what `content` makes instead, as a copy:
//
//   source->content = [url] { return FileDragSource::linkData(url); };

#include <QList>
#include <QMimeData>
#include <QPixmap>
#include <QPoint>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <optional>

namespace velto {

class FileDragSource : public QWidget {
    Q_OBJECT
public:
    // Presses that move farther than this (points) start a drag instead of a click.
    static constexpr double kDragDistance = 4.0;
    static constexpr int kIconSize = 56;
    static constexpr int kFanStep = 6;
    // The pile shows at most this many icons; the drag carries every file.
    static constexpr int kPileLimit = 10;
    // After a move, how long the receiving application has to take the files away.
    static constexpr int kMoveWaitMs = 10000;
    static constexpr int kMoveCheckMs = 100;

    // Covers `tile` and follows its size.
    explicit FileDragSource(QWidget* tile);

    // The files to drag; asked only when a drag starts.
    std::function<QList<QUrl>()> urls;
    // Without files: what a drag carries instead (none: no drag), asked when it starts.
    std::function<QMimeData*()> content;
    std::function<void()> onClick;
    std::function<void()> onDoubleClick;
    // A drag out ended: true when at least one dragged file is no longer at its path (after a
    // move, once the receiving application took one away, or false after kMoveWaitMs).
    std::function<void(bool gone)> onDragEnded;

    // A drag out of the panel is under way (the notch then ignores the desktop's drag notices).
    static bool isActive();

    // The drag's picture: the files' icons fanned 6 points apart, the first on top, and the
    // point under the pointer in it.
    static QPixmap pile(const QList<QUrl>& files, qreal devicePixelRatio, QPoint* hotSpot);
    // A link as a browser drags it: text/uri-list and text/plain, both the address.
    static QMimeData* linkData(const QUrl& url);
    // A text as text/plain.
    static QMimeData* textData(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void startDrag();
    void dragContent();

    QWidget* m_tile;
    std::optional<QPoint> m_down;  // the left press not yet consumed by a click or a drag
    int m_clicks = 0;
};

}  // namespace velto
