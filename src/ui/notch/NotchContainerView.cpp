#include "ui/notch/NotchContainerView.h"

#include "ui/notch/DropReader.h"

#include <QDragEnterEvent>
#include <QMouseEvent>

namespace velto {

NotchContainerView::NotchContainerView(QWidget* parent) : QWidget(parent) {
    setAcceptDrops(true);
    setMouseTracking(true);
}

void NotchContainerView::setRootView(QWidget* view) {
    if (m_root == view) return;
    delete m_root;
    m_root = view;
    if (!view) return;
    view->setParent(this);
    view->setGeometry(rect());
    view->show();
}

void NotchContainerView::resizeEvent(QResizeEvent*) {
    if (m_root) m_root->setGeometry(rect());
}

void NotchContainerView::mouseMoveEvent(QMouseEvent* event) {
    Q_EMIT mouseMoved();
    QWidget::mouseMoveEvent(event);
}

void NotchContainerView::leaveEvent(QEvent* event) {
    Q_EMIT mouseMoved();
    QWidget::leaveEvent(event);
}

// Drags that begin in this application (an item dragged out of the panel) are never taken.
void NotchContainerView::dragEnterEvent(QDragEnterEvent* event) {
    if (event->source()) {
        event->ignore();
        return;
    }
    // Only files, links and text make the notch a drop target: a picture alone does not. This is
    // the first place where the types of every drag are known for sure.
    if (!DropReader::offersContent(event->mimeData())) {
        event->ignore();
        Q_EMIT dragRefused();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    Q_EMIT dragTargetChanged(true);
    Q_EMIT dragMoved(event->position());
}

void NotchContainerView::dragMoveEvent(QDragMoveEvent* event) {
    if (event->source() || !DropReader::offersContent(event->mimeData())) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    Q_EMIT dragMoved(event->position());
}

void NotchContainerView::dragLeaveEvent(QDragLeaveEvent* event) {
    event->accept();
    Q_EMIT dragTargetChanged(false);
}

void NotchContainerView::dropEvent(QDropEvent* event) {
    if (event->source()) {
        event->ignore();
        return;
    }
    const QList<DroppedItem> items = DropReader::items(event->mimeData());
    if (items.isEmpty()) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    Q_EMIT dropped(items, event->position());
}

}  // namespace velto
