#pragma once

// One entry of the Clipboard module's strip: a preview by kind (text, link, colour swatch,
// picture with its size, file icons) above a footer with the kind, the source application, the
// pin and favourite marks and the entry's age. A click copies the entry back; a secondary click
// opens its menu (pin, favourite, collections, reveal files, open the link, remove). Everything is
// painted here: a strip of two hundred cards costs two hundred plain widgets. A picture is read
// through the store and decoded off the main thread the first time the card is painted.
//
//   auto* card = new ClipCard(item, store, workspace, clock, [&] { copy(item); });
//   card->setCardWidth(172);

#include "core/clipboard/ClipItem.h"
#include "core/files/FileLooks.h"
#include "ui/kit/HoverButton.h"

#include <QIcon>
#include <QImage>
#include <QList>

#include <functional>
#include <optional>

class QMenu;

namespace velto {

class ClipboardStore;
class Clock;
class Workspace;

class ClipCard : public kit::HoverButton {
    Q_OBJECT
public:
    ClipCard(ClipItem item, ClipboardStore& store, Workspace& workspace, Clock& clock, std::function<void()> copy,
             QWidget* parent = nullptr);
    ~ClipCard() override;

    static constexpr int kHeight = 100;
    static constexpr int kFooterHeight = 22;

    const ClipItem& item() const { return m_item; }
    // A changed entry (pin, favourite, collections, date) repaints; a new picture is read again.
    void setItem(const ClipItem& item);
    void setCardWidth(int width);

    // The menu a secondary click opens, built from the entry and the store now (the caller owns it).
    QMenu* makeMenu();
    // The picture once it has been read: none while it is read or when it could not be.
    const std::optional<QImage>& picture() const { return m_picture; }
    bool pictureFailed() const { return m_pictureFailed; }
    // Reads the picture now, on this thread (tests, and a card painted before it was shown).
    void loadPictureNow();

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void loadPicture();
    void paintPreview(QPainter& p, const QRectF& area);
    void paintFooter(QPainter& p, const QRectF& area);

    ClipItem m_item;
    ClipboardStore& m_store;
    Workspace& m_workspace;
    Clock& m_clock;
    int m_width = 150;
    std::optional<QImage> m_picture;
    bool m_pictureRequested = false;
    bool m_pictureFailed = false;
    quint64 m_pictureSerial = 0;
    // The first three files' icons, and what the file looks said of those files then.
    QList<FileLook> shownLooks() const;
    QList<QIcon> m_icons;
    QList<FileLook> m_iconLooks;
};

}  // namespace velto
