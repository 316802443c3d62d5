#include "ui/notch/NotchPanel.h"

#include "platform/OverlayWindow.h"

#include <QDragEnterEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QSysInfo>
#include <QWindow>

namespace velto {

NotchPanel::NotchPanel() : QWidget(nullptr, overlay::windowFlags()) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_X11DoNotAcceptFocus);
    setAttribute(Qt::WA_DeleteOnClose, false);
    // Without a compositor nothing is blended: the window is cut to the outline instead.
    m_composited = overlay::hasCompositor();
    if (m_composited) setAttribute(Qt::WA_TranslucentBackground);
    setWindowTitle(QStringLiteral("Velto Deck"));
    setMouseTracking(true);
}

NotchPanel::~NotchPanel() = default;

void NotchPanel::setAllowsKey(bool allows) {
    if (m_allowsKey == allows) return;
    m_allowsKey = allows;
    setAttribute(Qt::WA_X11DoNotAcceptFocus, !allows);
    if (QWindow* window = windowHandle()) window->setFlag(Qt::WindowDoesNotAcceptFocus, !allows);
    // A change of flags may reset the window's input shape.
    applyInputArea();
}

void NotchPanel::makeKey() {
    if (!m_allowsKey || !isVisible()) return;
    activateWindow();
}

bool NotchPanel::isKey() const { return isActiveWindow(); }

void NotchPanel::setInputArea(const QRegion& area) {
    if (m_inputArea == area) return;
    m_inputArea = area;
    applyInputArea();
}

void NotchPanel::applyInputArea() {
    QWindow* window = windowHandle();
    if (!window || !window->handle()) return;
    overlay::setInputRegion(window, m_inputArea);
}

void NotchPanel::setLevel(int level) {
    if (m_level == level) return;
    m_level = level;
    if (isVisible()) raise();
}

void NotchPanel::orderFront() {
    if (!isVisible()) {
        winId();  // the native window, so that its state is set before the window manager maps it
        overlay::applyWindowManagerHints(windowHandle());
        applyInputArea();
        show();
    }
    raise();
    overlay::applyWindowManagerHints(windowHandle());
    applyInputArea();
}

void NotchPanel::orderOut() { hide(); }

bool NotchPanel::isOnActiveSpace() const {
    if (!isVisible()) return false;
    return overlay::isOnCurrentDesktop(windowHandle()).value_or(true);
}

void NotchPanel::repairWindowState() {
    if (QWindow* window = windowHandle()) {
        window->setFlags(overlay::windowFlags() | (m_allowsKey ? Qt::WindowFlags() : Qt::WindowDoesNotAcceptFocus));
        overlay::applyWindowManagerHints(window);
    }
    applyInputArea();
}

void NotchPanel::setOutline(const QPainterPath& outline) {
    if (m_composited) return;
    QRegion region(outline.toFillPolygon().toPolygon());
    // An empty mask would show the whole canvas: keep one point at the top edge instead.
    if (region.isEmpty()) region = QRegion(width() / 2, 0, 1, 1);
    if (mask() != region) setMask(region);
}

bool NotchPanel::event(QEvent* event) {
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::WinIdChange || event->type() == QEvent::Show) applyInputArea();
    return handled;
}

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
    if (onMouseMoved) onMouseMoved();
    QWidget::mouseMoveEvent(event);
}

void NotchContainerView::leaveEvent(QEvent* event) {
    if (onMouseMoved) onMouseMoved();
    QWidget::leaveEvent(event);
}

// Drags that begin in this application (an item dragged out of the panel) are never taken.
void NotchContainerView::dragEnterEvent(QDragEnterEvent* event) {
    // Only files, links and text make the notch a drop target: a picture alone does not.
    if (event->source() || !DropReader::offersContent(event->mimeData())) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    if (onDragTargetChanged) onDragTargetChanged(true);
    if (onDragMoved) onDragMoved(event->position());
}

void NotchContainerView::dragMoveEvent(QDragMoveEvent* event) {
    if (event->source() || !DropReader::offersContent(event->mimeData())) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    if (onDragMoved) onDragMoved(event->position());
}

void NotchContainerView::dragLeaveEvent(QDragLeaveEvent* event) {
    event->accept();
    if (onDragTargetChanged) onDragTargetChanged(false);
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
    if (onDrop) onDrop(items, event->position());
}

// A dropped file address is taken only when it names a path on this machine exactly as written:
// absolute, no other host, no NUL that would cut the path short where the file system reads it.
std::optional<QUrl> DropReader::localFile(const QUrl& url) {
    if (!url.isValid() || !url.isLocalFile()) return std::nullopt;
    // Some applications name this machine in their file addresses.
    const QString host = url.host();
    if (!host.isEmpty() && host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) != 0 &&
        host.compare(QSysInfo::machineHostName(), Qt::CaseInsensitive) != 0)
        return std::nullopt;
    const QString path = url.path(QUrl::FullyDecoded);
    if (!path.startsWith(QLatin1Char('/')) || path.contains(QChar(0))) return std::nullopt;
    return QUrl::fromLocalFile(path);
}

bool DropReader::offersContent(const QMimeData* data) {
    return data && (data->hasUrls() || data->hasText());
}

// Files first, else addresses, else the text: the first reading that finds anything decides.
QList<DroppedItem> DropReader::items(const QMimeData* data) {
    QList<DroppedItem> items;
    if (!data) return items;
    const QList<QUrl> urls = data->urls();
    for (const QUrl& url : urls)
        if (auto file = localFile(url)) items << DroppedItem::file(*file);
    if (!items.isEmpty()) return items;

    if (!urls.isEmpty()) {
        for (const QUrl& url : urls)
            if (url.isValid() && !url.scheme().isEmpty() && !url.isLocalFile()) items << DroppedItem::link(url);
        return items;
    }

    if (!data->hasText()) return items;
    const QString text = data->text().trimmed();
    if (text.isEmpty()) return items;
    // Only a web address written in lower case becomes a link; anything else stays text.
    if (text.startsWith(QLatin1String("http:")) || text.startsWith(QLatin1String("https:"))) {
        const QUrl url(text, QUrl::StrictMode);
        if (url.isValid() && !text.contains(QRegularExpression(QStringLiteral("\\s")))) {
            items << DroppedItem::link(url);
            return items;
        }
    }
    items << DroppedItem::text(text);
    return items;
}

}  // namespace velto
