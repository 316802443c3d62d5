#pragma once

// The frame most Home cards are drawn in: a rounded card with a header line (symbol, title, an
// optional badge, a chevron when the header opens the card's module) and an accessory at its right
// end, then the card's content. And the edit tile that ends the row.

#include "core/settings/HomeCard.h"
#include "ui/kit/HoverButton.h"
#include "ui/notch/ModuleContext.h"

#include <QPainterPath>
#include <QPixmap>
#include <QWidget>

#include <functional>

namespace velto {

namespace kit {
class Text;
}  // namespace kit

class CardFrame : public QWidget {
    Q_OBJECT
public:
    // `select` switches the panel to a module (the header's action when the card has one).
    CardFrame(HomeCard card, std::function<void(const QString&)> select, QWidget* parent = nullptr);

    HomeCard card() const { return m_card; }
    // The card's own parts: the accessory (none: nothing) and the content.
    void setAccessory(QWidget* accessory);
    void setContent(QWidget* content);
    void setBadge(const QString& badge);  // empty: none
    QString badge() const;

    kit::HoverButton* header() const { return m_header; }
    QWidget* content() const { return m_content; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    HomeCard m_card;
    kit::HoverButton* m_header;
    kit::Text* m_badge;
    QWidget* m_accessorySlot;
    QWidget* m_content = nullptr;
};

// The tile at the end of the row: "Editar Início", which closes the panel and opens the settings
// where the cards are chosen and ordered.
class EditHomeTile : public kit::HoverButton {
    Q_OBJECT
public:
    explicit EditHomeTile(std::function<void()> action, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    // The tile stands at the panel's edge, which the open panel's moving rim draws again at every
    // frame: it is drawn once per look and copied after.
    QPixmap m_picture;
    QString m_pictureKey;
};

// Fills `shape` with the accent's top-to-bottom gradient as `widget` sees the palette (the join
// button, the welcome card, the focus card's main button).
void fillAccent(QPainter& painter, const QPainterPath& shape, const QWidget* widget);

// A glass surface of radius 18 for the cards that draw no header (music, focus).
class CardSurface : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override;
};

}  // namespace velto
