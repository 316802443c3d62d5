#pragma once

#include "core/actions/DroppedItem.h"

#include <QList>
#include <QPointer>
#include <QWidget>

namespace velto {

// The panel's content: reports pointer movement inside the panel and takes drags of files,
// links and text from other applications. Holds the notch's root view (see setRootView).
class NotchContainerView : public QWidget {
    Q_OBJECT
public:
    explicit NotchContainerView(QWidget* parent = nullptr);

    // The notch's root view: the one child that draws every presentation of the notch. It always
    // covers the whole container; the container takes ownership and deletes the previous one.
    // Drags and drops reach the container through it as long as it does not accept drops itself.
    void setRootView(QWidget* view);
    QWidget* rootView() const { return m_root; }

Q_SIGNALS:
    // A drag from another application entered (true) or left (false) the panel.
    void dragTargetChanged(bool targeted);
    // A drag from another application is at this point (panel coordinates, y down).
    void dragMoved(QPointF point);
    // Content was dropped: the items and the release point (panel coordinates, y down).
    void dropped(const QList<DroppedItem>& items, QPointF point);
    // A drag from another application reached the panel without files, links or text.
    void dragRefused();
    // The pointer moved over the panel or left it.
    void mouseMoved();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    QPointer<QWidget> m_root;
};

}  // namespace velto
