#pragma once

// What a view shows, kept as an image while it does not change.
//
// The contract of every view the panel shows: it says when what it shows changed, also while
// it is hidden, and for changes a view built now would show (a new row, a new text, a new time):
//
//   kit::contentChanged(this);                   // after the view took the new state
//
// The kit's text, symbol, list and button controls say it for the views that use them; a view
// that paints its own data says it itself. Content that moves by itself (a running timer, a
// camera preview, a playing equaliser) says it at every frame (kit::RepeatingClock and
// kit::TimelineClock do it for their owner), so its image is never current and it is drawn live.
//
// The panel keeps a ContentImage per content: the last rendered image of a view and its blurs.
// A transition of that view (kit::insert / kit::remove) draws from it instead of rendering the
// widget tree again, as long as the watched view has said nothing since.
//
//   m_image.watch(content, key);                // reports from content and its children reach it
//   kit::insert(content, transition);           // draws m_image when current, else fills it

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
// Whether an image is kept for `view` or one of its parents.
bool isWatched(const QWidget* view);

class ContentImage : public QObject {
    Q_OBJECT
public:
    explicit ContentImage(QObject* parent = nullptr);
    ~ContentImage() override;

    // Kept for `view` from now on, known by `key` (what decides how the view looks besides what
    // it says changed: its kind, size, colours). The view watched before is let go; the image
    // stays for the new view only when it is current and fresh, under the same key, and the old
    // view is still watched (it has heard every change since).
    void watch(QWidget* view, const QString& key);
    // Lets go of the watched view; the image stays as it is (a closed panel's last image).
    void release();
    QWidget* watched() const { return m_view; }
    const QString& key() const { return m_key; }

    // Whether the image shows what the watched view shows now.
    bool isCurrent() const { return !m_stale && !m_snapshot.isNull(); }
    // Whether it was taken of the view as built (its entrance), so a view built now in its place
    // under the same key shows it too while the watched one says nothing.
    bool isFresh() const { return m_fresh; }
    // Reported by contentChanged() for the watched view or anything in it.
    void markStale();
    // Changes reported since the image was taken (for tests).
    int reports() const { return m_reports; }

    // The image (the transition's snapshot), its place in the view and its source images.
    const QPixmap& snapshot() const { return m_snapshot; }
    QPoint offset() const { return m_offset; }
    void keep(const QPixmap& snapshot, QPoint offset, bool fresh = false);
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

private:
    void forget();

    QPointer<QWidget> m_view;
    QString m_key;
    bool m_stale = true;
    bool m_fresh = false;
    int m_reports = 0;
    QPixmap m_snapshot;
    QPoint m_offset;
    QImage m_source;
    std::map<int, QImage> m_scaled;   // by scale in percent
    std::map<int, QImage> m_blurred;  // by level
};

}  // namespace velto::kit
