#pragma once

// The drop tray's controls: the big tiles (AirDrop and Ações, which are also the drop zones while
// a drag hovers the notch), the rows of the actions column, and the tile of one dropped item.
// Colours come from the palette's primary ink at the given opacities, so the tiles read on the
// black notch and on the light one alike. Every control's accessible name is its visible title.

#include "core/actions/DroppedItem.h"
#include "core/files/FileLooks.h"
#include "ui/kit/Animation.h"
#include "ui/kit/HoverButton.h"

#include <QIcon>
#include <QImage>
#include <QPainterPath>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <functional>

namespace velto {

class FileDragSource;

class DropActionTile : public kit::HoverButton {
    Q_OBJECT
public:
    static constexpr int kWidth = 96;

    DropActionTile(const QString& title, const QString& subtitle, const QString& symbol,
                   std::function<void()> action, QWidget* parent = nullptr);

    void setSubtitle(const QString& subtitle);
    QString title() const { return m_title; }
    QString subtitle() const { return m_subtitle; }
    void setHighlighted(bool highlighted);
    bool isHighlighted() const { return m_highlighted; }

    QSize sizeHint() const override { return {kWidth, 120}; }

protected:
    void paintEvent(QPaintEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;

private:
    void animateScale();

    QString m_title, m_subtitle, m_symbol;
    bool m_highlighted = false;
    kit::Animated<double> m_scale{this, 1.0};
    // The dashed border's outline, for the bounds it was made for.
    QPainterPath m_dashes;
    QRectF m_dashesFor;
    QImage m_border;  // the dashes at rest, in m_borderColour
    QColor m_borderColour;
    double m_borderOpacity = 1;
};

// A row of the actions column: symbol and title, lit with the accent gradient under the pointer.
// A title longer than the column is wide goes on two lines, and the row grows to hold them.
class MoreActionRow : public kit::HoverButton {
    Q_OBJECT
public:
    MoreActionRow(const QString& title, const QString& symbol, std::function<void()> action, QWidget* parent = nullptr);
    QString title() const { return m_title; }
    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString m_title, m_symbol;
};

// One dropped or shelved item: its icon and name; a file's tile selects on a click, opens on a
// double click and drags out, a link's or a text's takes no click; a right click opens the item's
// menu.
class DroppedFileTile : public QWidget {
    Q_OBJECT
public:
    struct Callbacks {
        std::function<void()> select;
        std::function<void()> open;                // a file, double-clicked
        std::function<void(bool gone)> dragEnded;  // a file dragged out
        std::function<void(QPoint global)> menu;   // a right click
    };
    static constexpr int kWidth = 100;
    static constexpr int kHeight = 100;

    DroppedFileTile(const DroppedItem& item, Callbacks callbacks, QWidget* parent = nullptr);

    const DroppedItem& item() const { return m_item; }
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    FileDragSource* dragSource() const { return m_drag; }
    QString label() const;
    // Whether the file's mount did not answer: the tile is shown faded, marked unavailable.
    bool isUnavailable() const { return m_look.unanswered(); }

    QSize sizeHint() const override { return {kWidth, kHeight}; }

protected:
    void paintEvent(QPaintEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;
    void contextMenuEvent(QContextMenuEvent*) override;

private:
    DroppedItem m_item;
    Callbacks m_callbacks;
    // A file's icon and what the file looks said of it when it was chosen.
    void lookAgain();
    QIcon m_icon;
    FileLook m_look;
    FileDragSource* m_drag = nullptr;
    bool m_selected = false;
    bool m_hovering = false;
};

}  // namespace velto
