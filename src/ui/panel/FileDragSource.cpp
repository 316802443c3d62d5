#include "ui/panel/FileDragSource.h"

#include "core/files/FileLooks.h"
#include "ui/kit/FileIconView.h"
#include "ui/kit/ProgressRing.h"
#include "ui/panel/InternalDropTargets.h"

#include <QCursor>
#include <QDrag>
#include <QEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <memory>

namespace velto {

namespace {

bool dragActive = false;

// As far as the file looks know, which never wait for a file.
bool present(const QUrl& url) { return FileLooks::shared().look(url.toLocalFile()).mayExist(); }

bool allPresent(const QList<QUrl>& files) { return std::all_of(files.begin(), files.end(), present); }

}  // namespace

FileDragSource::FileDragSource(QWidget* tile) : QWidget(tile), m_tile(tile) {
    setAttribute(Qt::WA_NoSystemBackground);
    setGeometry(tile->rect());
    tile->installEventFilter(this);
}

bool FileDragSource::isActive() { return dragActive; }

bool FileDragSource::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_tile && event->type() == QEvent::Resize) setGeometry(m_tile->rect());
    return QWidget::eventFilter(watched, event);
}

void FileDragSource::mousePressEvent(QMouseEvent* event) {
    // Only the left button is ours: others reach the tile (its context menu).
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    m_down = event->position().toPoint();
    m_clicks = 1;
}

void FileDragSource::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    m_down = event->position().toPoint();
    m_clicks = 2;
}

void FileDragSource::mouseMoveEvent(QMouseEvent* event) {
    if (!m_down || !(event->buttons() & Qt::LeftButton)) return;
    const QPointF d = event->position() - QPointF(*m_down);
    if (std::hypot(d.x(), d.y()) <= kDragDistance) return;
    // The press becomes a drag: no click follows it.
    m_down.reset();
    startDrag();
}

void FileDragSource::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    if (!m_down) return;
    m_down.reset();
    if (m_clicks < 2) {
        if (onClick) onClick();
    } else if (onDoubleClick) {
        onDoubleClick();
    }
}

QPixmap FileDragSource::pile(const QList<QUrl>& files, qreal dpr, QPoint* hotSpot) {
    const int shown = std::min<int>(static_cast<int>(files.size()), kPileLimit);
    const int side = kIconSize + kFanStep * std::max(0, shown - 1);
    QPixmap pixmap(QSize(side, side) * dpr);
    pixmap.setDevicePixelRatio(dpr);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    // The last icon at the bottom right, the first on top of them all.
    for (int i = shown - 1; i >= 0; --i) {
        const QIcon icon = kit::FileIconView::iconFor(files[i].toLocalFile());
        icon.paint(&p, QRect(kFanStep * i, kFanStep * i, kIconSize, kIconSize));
    }
    if (hotSpot) *hotSpot = QPoint(kIconSize / 2, kIconSize / 2);
    return pixmap;
}

QMimeData* FileDragSource::linkData(const QUrl& url) {
    auto* data = new QMimeData;
    data->setUrls({url});
    data->setText(url.toString());
    return data;
}

QMimeData* FileDragSource::textData(const QString& text) {
    auto* data = new QMimeData;
    data->setText(text);
    return data;
}

void FileDragSource::dragContent() {
    QMimeData* data = content ? content() : nullptr;
    if (!data) return;
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    // The tile itself stands for what it carries.
    const QPixmap picture = m_tile->grab();
    drag->setPixmap(picture);
    drag->setHotSpot(QPoint(picture.width(), picture.height()) / (2 * picture.devicePixelRatio()));
    dragActive = true;
    drag->exec(Qt::CopyAction, Qt::CopyAction);
    dragActive = false;
}

void FileDragSource::startDrag() {
    QList<QUrl> dragged;
    for (const QUrl& url : urls ? urls() : QList<QUrl>())
        if (url.isLocalFile() && present(url)) dragged << url;
    if (dragged.isEmpty()) return dragContent();

    auto* data = new QMimeData;
    data->setUrls(dragged);
    QPointer<FileDragSource> self(this);
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    QPoint hotSpot;
    drag->setPixmap(pile(dragged, devicePixelRatioF(), &hotSpot));
    drag->setHotSpot(hotSpot);

    // While the drag runs, the panel's own targets light up under the pointer.
    InternalDropTargets& targets = InternalDropTargets::shared();
    QTimer follow;
    follow.setInterval(30);
    connect(&follow, &QTimer::timeout, [&targets] {
        const auto under = targets.target(QCursor::pos());
        targets.setHovered(under ? std::optional<QString>(under->first) : std::nullopt);
    });
    follow.start();

    dragActive = true;
    const Qt::DropAction action = drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::CopyAction);
    dragActive = false;
    follow.stop();
    const QPoint end = QCursor::pos();
    targets.setHovered(std::nullopt);

    if (action == Qt::IgnoreAction) {
        // Nobody took the files; a target of the panel under the pointer does.
        if (const auto under = targets.target(end)) {
            if (under->second.action) under->second.action(dragged);
            return;
        }
    }
    if (!self || !onDragEnded) return;
    const auto askAgain = [dragged] {
        for (const QUrl& url : dragged) FileLooks::shared().askAgain(url.toLocalFile());
    };
    askAgain();
    if (action != Qt::MoveAction || !allPresent(dragged)) {
        onDragEnded(!allPresent(dragged));
        return;
    }
    // A move is answered before the receiving application has moved anything: wait a moment
    // for the files to go.
    auto* wait = new QTimer(this);
    wait->setInterval(kMoveCheckMs);
    auto checks = std::make_shared<int>(0);
    connect(wait, &QTimer::timeout, this, [this, wait, checks, dragged, askAgain] {
        const bool gone = !allPresent(dragged);
        askAgain();
        if (!gone && ++*checks < kMoveWaitMs / kMoveCheckMs) return;
        wait->deleteLater();
        if (onDragEnded) onDragEnded(gone);
    });
    wait->start();
}

}  // namespace velto
