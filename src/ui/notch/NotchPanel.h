#pragma once

#include "core/actions/DroppedItem.h"

#include <QList>
#include <QPainterPath>
#include <QPointer>
#include <QRegion>
#include <QWidget>

#include <functional>
#include <optional>

class QMimeData;

namespace velto {

// The window of one notch: frameless, above other windows, never focused unless allowed, on
// every desktop, out of the taskbar and pager. Its frame is the notch's whole canvas; only the
// input area takes the pointer, everywhere else clicks reach the windows below. The window
// controller decides all of that; the panel only carries it out. Main thread.
class NotchPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr int normalLevel = 27;
    static constexpr int overlayLevel = 102;  // above menus: the large volume indicator

    NotchPanel();
    ~NotchPanel() override;

    // Whether the panel may take the keyboard focus.
    bool allowsKey() const { return m_allowsKey; }
    void setAllowsKey(bool allows);
    // Takes the keyboard focus when allowed.
    void makeKey();
    bool isKey() const;

    // Where the pointer reaches the panel (window coordinates); an empty area lets everything
    // through. Applied again whenever the native window is re-created.
    const QRegion& inputArea() const { return m_inputArea; }
    bool ignoresMouseEvents() const { return m_inputArea.isEmpty(); }
    void setInputArea(const QRegion& area);

    int level() const { return m_level; }
    void setLevel(int level);

    // Shows the panel in front without activating it, and re-asserts its window-manager state.
    void orderFront();
    void orderOut();
    // Whether the window manager shows the panel on the desktop the user is on.
    bool isOnActiveSpace() const;
    // Applies the window-manager state again (every desktop, above, out of the taskbar).
    void repairWindowState();

    // The outline the content draws now (window coordinates). Without a compositor the window
    // cannot be see-through, so it is cut to this outline instead.
    void setOutline(const QPainterPath& outline);

protected:
    bool event(QEvent* event) override;

private:
    void applyInputArea();

    bool m_allowsKey = false;
    QRegion m_inputArea;
    int m_level = normalLevel;
    bool m_composited = false;
};

// The panel's content: reports pointer movement inside the panel and takes drags of files,
// links and text from other applications. Holds the notch's root view (see setRootView).
class NotchContainerView : public QWidget {
    Q_OBJECT
public:
    explicit NotchContainerView(QWidget* parent = nullptr);

    // A drag from another application entered (true) or left (false) the panel.
    std::function<void(bool)> onDragTargetChanged;
    // Content was dropped: the items and the release point (panel coordinates, y down).
    std::function<void(const QList<DroppedItem>&, QPointF)> onDrop;
    // A drag from another application is at this point (panel coordinates, y down).
    std::function<void(QPointF)> onDragMoved;
    // The pointer moved over the panel or left it.
    std::function<void()> onMouseMoved;

    // The notch's root view: the one child that draws every presentation of the notch. It always
    // covers the whole container; the container takes ownership and deletes the previous one.
    // Drags and drops reach the container through it as long as it does not accept drops itself.
    void setRootView(QWidget* view);
    QWidget* rootView() const { return m_root; }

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

// Turns dragged content into dropped items: the files when there are any, else the addresses
// with a scheme as links, else the trimmed text (one link when it is a web address).
namespace DropReader {
QList<DroppedItem> items(const QMimeData* data);
// Whether a drag carries anything the notch takes (addresses or text).
bool offersContent(const QMimeData* data);
// The address of a file on this machine, exactly as written (absolute, no other host, nothing
// that cuts the path short); none for anything else.
std::optional<QUrl> localFile(const QUrl& url);
}

}  // namespace velto
