#pragma once

// What a view shows, kept as an image while it does not change.
//
// The contract of every view the panel shows: it says when what it shows changed, also while
// it is hidden, and also for changes only a view built now would show (a new row, a new text, a
// new relative time):
//
//   kit::contentChanged(this);                   // after the view took the new state
//
// The kit's text, symbol, list and button controls say it for the views that use them, and so
// does any widget shown, hidden or taken away inside a kept view; a view that paints its own
// data says it itself. Content that moves by itself (a running timer, a camera preview, a
// playing equaliser) says it at every frame (kit::RepeatingClock and kit::TimelineClock do it
// for their owner), so its image is never current and it is drawn live. What moves in the view
// alone and a view built now would not show (an entrance, a hover, a scroll) is
// kit::contentMoved: it stales the image of this view, not that of a view built in its place.
//
// The panel keeps a ContentImage for its content: the image of the view as built, taken at its
// entrance, and that image's blurs. A later entrance of a view built under the same key draws
// from it while nothing was said since (the watched view, kept aside, hears every change); an
// exit draws from it while the view has neither changed nor moved.
//
//   m_image->watch(content, key);               // reports from content and its children reach it
//   kit::insert(content, transition);           // draws the image when it stands, else takes it

#include <QImage>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <map>

namespace velto::kit {

// Says that what `view` (or a view built now in its place) shows changed: every image kept for
// it or one of its parents is stale.
void contentChanged(QWidget* view);
// Says that `view` moved in a way a view built now would not (an entrance, a hover, a scroll).
void contentMoved(QWidget* view);
// Whether an image kept for `view` or one of its parents still shows a view built now.
bool isKeptCurrent(const QWidget* view);

class ContentImage : public QObject {
    Q_OBJECT
public:
    explicit ContentImage(QObject* parent = nullptr);
    ~ContentImage() override;

    // Kept for `view` from now on, known by `key` (what decides how the view looks besides what
    // it says: its kind, size, colours). The view watched before is let go; the image stays for
    // the new view when it shows a view built now, under the same key, and the old view is still
    // watched (it has heard every change since).
    void watch(QWidget* view, const QString& key);
    QWidget* watched() const { return m_view; }
    const QString& key() const { return m_key; }

    // Whether the image is what the watched view shows now.
    bool showsView() const { return !m_moved && !m_snapshot.isNull(); }
    // Whether it is what a view built now under the key shows at its entrance.
    bool showsNewView() const { return !m_changed && !m_snapshot.isNull(); }
    void markChanged();
    void markMoved() { m_moved = true; }
    // Whether the watched view has not been shown yet: the parts its first show shows are no
    // change.
    bool isBuilding() const { return m_building; }
    // Whether its first show is under way (shown, and its parent too, before its show ends): what
    // it says then (its first layout at its size) is what every view built under the key says,
    // no change.
    bool isFirstShowing() const;
    // Changes reported since the image was taken (for tests).
    int reports() const { return m_reports; }

    // The image of the view as built (an entrance's snapshot), its place in the view, and the
    // images made from it.
    const QPixmap& snapshot() const { return m_snapshot; }
    QPoint offset() const { return m_offset; }
    // Keeps `snapshot` as the image; the images made from the one kept before (even a stale
    // one) stay when it shows the same pixels at the same place.
    void keep(const QPixmap& snapshot, QPoint offset);
    // Whether the image kept (stale or not) shows the pixels of `snapshot` at `offset`.
    bool holds(const QPixmap& snapshot, QPoint offset);
    const QImage& source();
    // The snapshot at `scale` of its size, made once.
    const QImage& scaledSource(double scale);
    // A blur of the snapshot known by `level`, made by `make` the first time.
    const QImage& blurred(int level, const std::function<QImage()>& make);

    // The image kept for `view` itself, if any.
    static ContentImage* of(const QWidget* view);

Q_SIGNALS:
    // The watched view said what it shows changed (once per image).
    void staled();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void release();

    QPointer<QWidget> m_view;
    QString m_key;
    bool m_changed = true;
    bool m_moved = true;
    bool m_building = false;
    int m_reports = 0;
    QPixmap m_snapshot;
    QPoint m_offset;
    QImage m_source;
    std::map<int, QImage> m_scaled;   // by scale in percent
    std::map<int, QImage> m_blurred;  // by level
};

}  // namespace velto::kit
