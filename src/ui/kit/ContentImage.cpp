#include "ui/kit/ContentImage.h"

#include <QChildEvent>
#include <QCoreApplication>
#include <QEvent>
#include <QHash>

#include <cmath>
#include <cstring>

namespace velto::kit {

namespace {
// The watched views; a report walks up from the view that changed through its parents.
QHash<const QWidget*, ContentImage*>& watchers() {
    static QHash<const QWidget*, ContentImage*> map;
    return map;
}
}  // namespace

// A view is laid out at its size during its first show: what it says then is what every view
// built under its key goes through, not a change since the image was taken.
void contentChanged(QWidget* view) {
    auto& map = watchers();
    if (map.isEmpty()) return;
    for (QWidget* w = view; w; w = w->parentWidget())
        if (ContentImage* image = map.value(w); image && !image->isFirstShowing()) image->markChanged();
}

void contentMoved(QWidget* view) {
    auto& map = watchers();
    if (map.isEmpty()) return;
    for (QWidget* w = view; w; w = w->parentWidget())
        if (ContentImage* image = map.value(w); image && !image->isFirstShowing()) image->markMoved();
}

namespace {
// A part shown, hidden or taken away: a change for every image kept of a view around it, except
// one whose view is still being built (its first show shows its parts).
void shapeChanged(QWidget* view) {
    auto& map = watchers();
    for (QWidget* w = view; w; w = w->parentWidget())
        if (ContentImage* image = map.value(w); image && !image->isBuilding()) image->markChanged();
}
}  // namespace

bool isKeptCurrent(const QWidget* view) {
    const auto& map = watchers();
    for (const QWidget* w = view; w; w = w->parentWidget())
        if (ContentImage* image = map.value(w); image && image->showsNewView()) return true;
    return false;
}

namespace {
// Says it for every view: a part shown or hidden, or taken away, inside a watched view changes
// what it shows; a part taking or leaving the keyboard moves it. A watched view shown or hidden itself does not (the panel does that).
class ShapeWatch : public QObject {
public:
    static void hold() {
        static ShapeWatch* watch = nullptr;
        if (!watch && QCoreApplication::instance()) {
            watch = new ShapeWatch(QCoreApplication::instance());
            QCoreApplication::instance()->installEventFilter(watch);
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (type != QEvent::ShowToParent && type != QEvent::HideToParent && type != QEvent::ChildRemoved &&
            type != QEvent::FocusIn && type != QEvent::FocusOut)
            return false;
        if (watchers().isEmpty() || !watched->isWidgetType()) return false;
        auto* widget = static_cast<QWidget*>(watched);
        // A field taking or leaving the keyboard shows or hides its caret: this view's, not its data.
        if (type == QEvent::FocusIn || type == QEvent::FocusOut) {
            contentMoved(widget);
            return false;
        }
        if (type == QEvent::ChildRemoved) {
            if (static_cast<QChildEvent*>(event)->child()->isWidgetType()) shapeChanged(widget);
        } else if (!watchers().contains(widget)) {
            shapeChanged(widget->parentWidget());
        }
        return false;
    }

private:
    using QObject::QObject;
};
}  // namespace

ContentImage::ContentImage(QObject* parent) : QObject(parent) {}

ContentImage::~ContentImage() { release(); }

ContentImage* ContentImage::of(const QWidget* view) { return view ? watchers().value(view) : nullptr; }

void ContentImage::watch(QWidget* view, const QString& key) {
    const bool stays = view && m_view && key == m_key && showsNewView();
    release();
    if (stays) m_moved = false;  // the new view, as built, shows the image
    else m_changed = m_moved = true;  // its images stay for a snapshot that shows the same
    m_key = key;
    m_view = view;
    if (!view) return;
    ShapeWatch::hold();
    watchers().insert(view, this);
    // A view not shown yet is still being built: Qt shows its parts at its first show.
    m_building = !view->isVisible() && !view->testAttribute(Qt::WA_WState_Polished);
    if (m_building) view->installEventFilter(this);
    // A view that goes away says nothing more.
    connect(view, &QObject::destroyed, this, [this, view] {
        if (watchers().value(view) == this) watchers().remove(view);
    });
}

bool ContentImage::isFirstShowing() const {
    if (!m_building || !m_view || m_view->isHidden()) return false;
    // Shown into a hidden parent, it waits for the parent's show: until then it says changes.
    const QWidget* parent = m_view->parentWidget();
    return m_view->isWindow() || !parent || parent->isVisible();
}

bool ContentImage::eventFilter(QObject* watched, QEvent* event) {
    // The view's own show comes after its parts': from now on a part shown or hidden is a change.
    if (watched == m_view && event->type() == QEvent::Show) {
        m_building = false;
        watched->removeEventFilter(this);
    }
    return false;
}

void ContentImage::release() {
    m_building = false;
    if (!m_view) return;
    m_view->removeEventFilter(this);
    if (watchers().value(m_view) == this) watchers().remove(m_view);
    disconnect(m_view, nullptr, this, nullptr);
    m_view = nullptr;
}

void ContentImage::markChanged() {
    ++m_reports;
    m_moved = true;
    if (m_changed) return;
    m_changed = true;
    Q_EMIT staled();
}

bool ContentImage::holds(const QPixmap& snapshot, QPoint offset) {
    if (snapshot.isNull() || m_snapshot.isNull() || offset != m_offset || snapshot.size() != m_snapshot.size() ||
        snapshot.devicePixelRatio() != m_snapshot.devicePixelRatio())
        return false;
    if (snapshot.cacheKey() == m_snapshot.cacheKey()) return true;
    const QImage& kept = source();
    const QImage taken = snapshot.toImage();
    if (taken.format() != kept.format() || taken.size() != kept.size()) return false;
    const qsizetype row = qsizetype(kept.width()) * kept.depth() / 8;
    for (int y = 0; y < kept.height(); ++y)
        if (std::memcmp(taken.constScanLine(y), kept.constScanLine(y), size_t(row)) != 0) return false;
    return true;
}

void ContentImage::keep(const QPixmap& snapshot, QPoint offset) {
    // The same pixels (a view built again as it was, a hover come and gone) keep their blurs.
    if (!holds(snapshot, offset)) {
        m_source = QImage();
        m_scaled.clear();
        m_blurred.clear();
    }
    m_snapshot = snapshot;
    m_offset = offset;
    m_changed = m_moved = snapshot.isNull();
    m_reports = 0;
}

const QImage& ContentImage::source() {
    if (m_source.isNull() && !m_snapshot.isNull()) m_source = m_snapshot.toImage();
    return m_source;
}

const QImage& ContentImage::scaledSource(double scale) {
    if (scale >= 1) return source();
    QImage& slot = m_scaled[static_cast<int>(std::lround(scale * 100))];
    if (slot.isNull() && !source().isNull())
        slot = m_source.scaled((QSizeF(m_source.size()) * scale).toSize().expandedTo(QSize(1, 1)), Qt::IgnoreAspectRatio,
                               Qt::SmoothTransformation);
    return slot;
}

const QImage& ContentImage::blurred(int level, const std::function<QImage()>& make) {
    QImage& slot = m_blurred[level];
    if (slot.isNull()) slot = make();
    return slot;
}

}  // namespace velto::kit
