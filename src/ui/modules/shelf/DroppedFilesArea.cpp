#include "ui/modules/shelf/DroppedFilesArea.h"

#include "core/files/ShelfStore.h"
#include "ui/kit/ContentImage.h"
#include "ui/kit/Fonts.h"
#include "ui/kit/HoverButton.h"
#include "ui/kit/KeyedList.h"
#include "ui/kit/NotchPalette.h"
#include "ui/kit/Shapes.h"
#include "ui/kit/Stack.h"
#include "ui/kit/SymbolCatalog.h"
#include "ui/kit/Text.h"
#include "ui/modules/shelf/TrayActions.h"
#include "ui/modules/shelf/TrayDrop.h"
#include "ui/modules/shelf/TrayMenus.h"
#include "ui/modules/shelf/TrayTiles.h"

#include <QMenu>
#include <QPainter>
#include <QPointer>

namespace velto {

namespace {

// The header's place: a folder or tray symbol, the place's name and an arrow, in one line.
class PlaceButton : public kit::HoverButton {
public:
    using HoverButton::HoverButton;
    QString symbol, text;
    void set(const QString& s, const QString& t) {
        if (s == symbol && t == text) return;
        symbol = s;
        text = t;
        setAccessibleName(t);
        updateGeometry();
        update();
        kit::contentChanged(this);
    }
    QSize sizeHint() const override {
        // A few points more than the text needs: rounding must never cut a short name.
        return {14 + 5 + QFontMetrics(kit::systemFont(10.5, kit::Weight::semibold)).horizontalAdvance(text) + 4 + 5 + 12, 16};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QColor ink = kit::paletteOf(this).secondary;
        if (isHovering()) ink = kit::paletteOf(this).primary;
        kit::drawSymbol(p, QRectF(0, 0, 14, height()), symbol, 10, ink);
        p.setFont(kit::systemFont(10.5, kit::Weight::semibold));
        p.setPen(ink);
        const int textWidth = width() - 14 - 5 - 5 - 12;  // the 4 spare points stay with the text
        p.drawText(QRectF(19, 0, textWidth, height()), Qt::AlignLeft | Qt::AlignVCenter,
                   QFontMetrics(p.font()).elidedText(text, Qt::ElideMiddle, textWidth));
        QColor arrow = ink;
        arrow.setAlphaF(0.7 * arrow.alphaF());
        kit::drawSymbol(p, QRectF(width() - 12, 0, 12, height()), QStringLiteral("arrow.up.forward.square"), 9, arrow);
    }
};

}  // namespace

DroppedFilesArea::DroppedFilesArea(TrayActions& tray, QWidget* parent) : QWidget(parent), m_tray(tray) {
    auto* place = new PlaceButton([this] { m_tray.revealPlace(ShelfListing::fileURLs(m_tray.items())); });
    place->setToolTip(shelf_texts::openFolder);
    m_place = place;
    m_hint = new kit::Text(QString(), 9.5);
    m_hint->setRole(kit::PaletteRole::tertiary);
    m_hint->setLineLimit(1);
    m_list = new kit::KeyedList(Qt::Horizontal, 12);
    auto* header = kit::container(kit::Stack::horizontal(5).add(m_place).spring().add(m_hint));
    m_list->setFixedHeight(DroppedFileTile::kHeight);
    kit::Stack::vertical(4).crossAlignment(Qt::Alignment()).padding(10).add(header).spring().add(m_list).spring().install(this);
    refresh();
}

QString DroppedFilesArea::placeText() const { return static_cast<PlaceButton*>(m_place)->text; }

void DroppedFilesArea::setHighlighted(bool highlighted) {
    if (highlighted == m_highlighted) return;
    m_highlighted = highlighted;
    update();
    kit::contentChanged(this);
}

void DroppedFilesArea::refresh() {
    const std::vector<DroppedItem> items = m_tray.items();
    const QList<QUrl> files = ShelfListing::fileURLs(items);
    const ShelfStore& shelf = m_tray.shelf();
    static_cast<PlaceButton*>(m_place)->set(
        ShelfListing::allInNotch(files, shelf) ? QStringLiteral("tray.fill") : QStringLiteral("folder"),
        ShelfListing::location(files, shelf));
    m_hint->setVisible(!files.isEmpty());
    m_hint->setText(m_tray.selected() ? shelf_texts::hintBack : shelf_texts::hintChoose);

    std::vector<QString> keys;
    for (const DroppedItem& item : items) keys.push_back(item.id());
    m_list->setKeys(keys, [this](const QString& key) { return makeTile(key); });
    for (const QString& key : keys)
        if (auto* tile = m_list->rowAs<DroppedFileTile>(key))
            tile->setSelected(tile->item().kind() == DroppedItem::Kind::file && m_tray.selected() == tile->item().url());
}

QWidget* DroppedFilesArea::makeTile(const QString& key) {
    std::optional<DroppedItem> found;
    for (const DroppedItem& item : m_tray.items())
        if (item.id() == key) found = item;
    if (!found) return nullptr;
    const DroppedItem item = *found;
    DroppedFileTile::Callbacks callbacks;
    callbacks.select = [this, item] {
        const std::optional<QUrl> url = item.fileURL();
        // A second click on the selected file means all items.
        if (m_tray.selected() == url) m_tray.setSelected(std::nullopt);
        else m_tray.setSelected(url);
    };
    callbacks.open = [this, item] { m_tray.openFile(item.url()); };
    callbacks.dragEnded = [this, item](bool gone) {
        if (!gone) return;
        m_tray.shelf().forgetMissingFiles();
        if (TrayDrop* drop = m_tray.drop()) drop->removeDroppedItem(item);
    };
    callbacks.menu = [this, item](QPoint at) {
        auto* menu = new QMenu(this);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        TrayMenus::fill(*menu, TrayMenus::actionsMenu(m_tray, item));
        menu->popup(at);
    };
    return new DroppedFileTile(item, std::move(callbacks));
}

void DroppedFilesArea::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPainterPath shape = kit::roundedRect(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), 14);
    QColor ink = kit::paletteOf(this).primary;
    if (m_highlighted) {
        QColor fill = ink;
        fill.setAlphaF(0.07);
        p.fillPath(shape, fill);
    }
    ink.setAlphaF(m_highlighted ? 0.7 : 0.14);
    QPen border(ink, 1.5);
    if (!m_highlighted) border.setDashPattern({6 / 1.5, 4 / 1.5});
    p.strokePath(shape, border);
}

}  // namespace velto
