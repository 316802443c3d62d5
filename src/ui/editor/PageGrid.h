#pragma once

// The organiser's grid of page cells, drawn as it scrolls into view: in each cell the page's
// thumbnail (or a grey box while it has none) turned by the slot's rotation, "Página N" and four
// buttons (back, turn, remove, forward). A cell can be dragged: its position goes as plain text;
// every cell takes plain-text drops. It shows the slots it is given and reports what the user asks.

#include "ui/editor/PageSlots.h"
#include "ui/kit/Animation.h"

#include <QHash>
#include <QImage>
#include <QPointF>
#include <QWidget>

#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace velto {

class PageGrid : public QWidget {
    Q_OBJECT
public:
    enum class Button { back, rotate, remove, forward };

    // The grid's measures: cells at least 130 points per column, 16 apart and 16 inside.
    static constexpr int kPadding = 16;
    static constexpr int kSpacing = 16;
    static constexpr int kMinColumn = 130;
    static constexpr int kBoxWidth = 120;
    static constexpr int kBoxHeight = 150;
    static constexpr int kCellInset = 8;
    static constexpr int kButtonSize = 18;
    static constexpr int kButtonSpacing = 6;

    // Where the cells go for a grid `width` wide: how many columns and each cell's frame.
    static int columns(int width);
    static QSize cellSize();
    static QRect cellRect(int position, int width);
    static int contentHeight(int count, int width);

    explicit PageGrid(QWidget* parent = nullptr);

    // Shows these slots; `animated` moves the cells that changed place with a spring.
    void setSlots(const std::vector<PageSlot>& slots, bool animated);
    void setThumbnail(int page, const QImage& image);
    void setThumbnails(const std::map<int, QImage>& thumbnails);
    const std::vector<PageSlot>& shownSlots() const { return m_slots; }

    // The cell and button under a point.
    std::optional<int> cellAt(QPoint point) const;
    std::optional<Button> buttonAt(QPoint point, int* position = nullptr) const;
    QRect buttonRect(int position, Button button) const;
    static QString tooltip(Button button);
    bool isEnabled(int position, Button button) const;

    // What the user asked for.
    std::function<void(int position, Button button)> pressed;
    std::function<bool(const std::optional<QString>& text, int target)> dropped;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool event(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void paintCell(QPainter& p, int position, const QRect& cell);
    QRect shownCellRect(int position) const;

    std::vector<PageSlot> m_slots;
    QHash<int, QImage> m_thumbnails;
    // Where each moved cell started, by slot id, while the spring runs.
    QHash<QUuid, QPoint> m_from;
    kit::Animated<double> m_moving{this, 1.0};
    std::optional<QPoint> m_pressAt;
    std::optional<int> m_pressCell;
    std::optional<std::pair<int, Button>> m_hover;
};

}  // namespace velto
