#pragma once

// One capture in the Captures module's row: its thumbnail (a play badge on recordings) above the
// date and, for recordings, the length. Hovering a screenshot shows copy, edit and text buttons at
// the top trailing corner; a double click opens the file; a drag takes the file out of the panel;
// a secondary click opens the menu of every action. The thumbnail (a recording's: a frame of the
// movie) is decoded off the main thread the first time the card is painted, so cards out of view
// decode nothing and no codec is loaded before a recording's card is on screen.
//
//   auto* card = new CaptureCard(item, actions);
//   card->setCardWidth(296);

#include "core/files/CaptureItem.h"

#include <QImage>
#include <QWidget>

#include <optional>

class QMenu;

namespace velto {

class CaptureCardActions;
class FileDragSource;

namespace kit {
class NotchIconButton;
}

class CaptureCard : public QWidget {
    Q_OBJECT
public:
    CaptureCard(CaptureItem item, CaptureCardActions& actions, QWidget* parent = nullptr);
    ~CaptureCard() override;

    static constexpr int kHeight = 96;

    const CaptureItem& item() const { return m_item; }
    void setItem(const CaptureItem& item);
    void setCardWidth(int width);

    // The menu a secondary click opens (the caller owns it).
    QMenu* makeMenu();
    // The hover buttons, in order; shown only while the pointer is over a screenshot.
    QList<kit::NotchIconButton*> hoverButtons() const { return m_buttons; }
    bool isHovering() const { return m_hovering; }
    // The thumbnail once decoded; none while it is read or when the file is no readable picture
    // or movie.
    const std::optional<QImage>& thumbnail() const { return m_thumbnail; }
    bool thumbnailEnded() const { return m_thumbnailEnded; }
    void loadThumbnail();
    FileDragSource* dragSource() const { return m_drag; }

    QSize sizeHint() const override;

Q_SIGNALS:
    void thumbnailLoaded();

protected:
    void paintEvent(QPaintEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void setHovering(bool hovering);
    void refreshTexts();
    void placeButtons();

    CaptureItem m_item;
    CaptureCardActions& m_actions;
    int m_width = 150;
    bool m_hovering = false;
    std::optional<QImage> m_thumbnail;
    bool m_thumbnailRequested = false;
    bool m_thumbnailEnded = false;
    quint64 m_thumbnailSerial = 0;
    QList<kit::NotchIconButton*> m_buttons;
    QWidget* m_buttonRow = nullptr;
    FileDragSource* m_drag = nullptr;
};

}  // namespace velto
