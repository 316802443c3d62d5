#include "ui/modules/shelf/TrayMenus.h"

#include "core/files/ShelfStore.h"
#include "ui/kit/SymbolCatalog.h"
#include "ui/modules/shelf/SmartTool.h"
#include "ui/modules/shelf/TrayActions.h"

#include <QAction>
#include <QIcon>
#include <QMenu>
#include <QPainter>
#include <QPixmap>

#include <algorithm>

namespace velto::TrayMenus {

namespace {

std::vector<SmartTool> withoutZip(std::vector<SmartTool> tools) {
    tools.erase(std::remove(tools.begin(), tools.end(), SmartTool::zip), tools.end());
    return tools;
}

// A symbol of the catalogue as a menu icon, in the menu's text colour (red for what destroys).
QIcon symbolIcon(const QString& name, const QColor& color) {
    QPixmap pixmap(QSize(32, 32));
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    kit::drawSymbol(painter, QRectF(0, 0, 16, 16), name, 12, color);
    return QIcon(pixmap);
}

TrayMenuEntry toolEntry(TrayActions& tray, SmartTool tool, std::optional<QList<QUrl>> urls) {
    return {smartTool::title(tool), smartTool::symbol(tool), false, [&tray, tool, urls] { tray.open(tool, urls); }};
}

}  // namespace

TrayMenu actionsMenuItems(TrayActions& tray, const std::vector<DroppedItem>& items) {
    const std::vector<SmartTool> primary = withoutZip(smartTool::primary(items));
    const std::vector<SmartTool> secondary = smartTool::secondary(items, primary);
    const QList<QUrl> urls = ShelfListing::fileURLs(items);

    TrayMenu menu;
    TrayMenuSection tools{ShelfListing::kindTitle(items), {}};
    for (SmartTool tool : primary) tools.entries.push_back(toolEntry(tray, tool, urls));
    menu.push_back(std::move(tools));
    if (urls.isEmpty()) return menu;

    TrayMenuSection file{shelf_texts::fileSection, {}};
    file.entries.push_back({shelf_texts::zip, QStringLiteral("doc.zipper"), false,
                            [&tray, urls] { tray.open(SmartTool::zip, urls); }});
    for (SmartTool tool : secondary)
        if (tool != SmartTool::zip) file.entries.push_back(toolEntry(tray, tool, urls));
    file.entries.push_back({shelf_texts::sendAirDrop, QStringLiteral("dot.radiowaves.up.forward"), false,
                            [&tray, urls] { tray.sendAirDrop(urls); }});
    file.entries.push_back({shelf_texts::moveToDesktop, QStringLiteral("menubar.dock.rectangle"), false,
                            [&tray, urls] { tray.moveToDesktop(urls); }});
    menu.push_back(std::move(file));
    menu.push_back({std::nullopt,
                    {{shelf_texts::moveToTrash, QStringLiteral("trash"), true, [&tray, urls] { tray.moveToTrash(urls); }}},
                    true});
    return menu;
}

TrayMenu actionsMenu(TrayActions& tray, const DroppedItem& item) {
    TrayMenu menu;
    if (item.kind() == DroppedItem::Kind::file) {
        const QUrl url = item.url();
        menu.push_back({std::nullopt,
                        {{shelf_texts::open, QStringLiteral("arrow.up.forward.app"), false, [&tray, url] { tray.openFile(url); }},
                         {shelf_texts::reveal, QStringLiteral("folder"), false, [&tray, url] { tray.revealFile(url); }}}});
    }
    TrayMenu forItem = actionsMenuItems(tray, {item});
    if (!menu.empty()) forItem.front().divided = true;
    menu.insert(menu.end(), forItem.begin(), forItem.end());
    if (tray.mode() == ShelfListing::Mode::shelf) {
        const ShelfStore& shelf = tray.shelf();
        if (const auto entry = ShelfListing::shelfEntry(item, shelf)) {
            const auto [title, destructive] = ShelfListing::removalEntry(*entry, shelf);
            const ShelfItem kept = *entry;
            menu.push_back({std::nullopt,
                            {{title, destructive ? QStringLiteral("trash") : QStringLiteral("arrow.uturn.backward"),
                              destructive, [&tray, kept] { tray.takeOffShelf(kept); }}},
                            true});
        }
    }
    return menu;
}

std::vector<TrayColumnRow> actionsColumn(TrayActions& tray) {
    const std::vector<DroppedItem> targets = tray.targetItems();
    const QList<QUrl> files = ShelfListing::fileURLs(targets);
    const std::vector<SmartTool> primary = withoutZip(smartTool::primary(targets));
    std::vector<TrayColumnRow> rows;
    const auto tool = [&tray](SmartTool t) {
        return TrayColumnRow{TrayColumnRow::Kind::action, smartTool::title(t), smartTool::symbol(t),
                             [&tray, t] { tray.open(t); }};
    };
    for (SmartTool t : primary) rows.push_back(tool(t));
    if (!files.isEmpty()) {
        rows.push_back({TrayColumnRow::Kind::header, shelf_texts::fileSectionColumn, {}, {}});
        rows.push_back({TrayColumnRow::Kind::action, shelf_texts::zip, QStringLiteral("doc.zipper"),
                        [&tray] { tray.open(SmartTool::zip); }});
        for (SmartTool t : smartTool::secondary(targets, primary))
            if (t != SmartTool::zip) rows.push_back(tool(t));
        rows.push_back({TrayColumnRow::Kind::action, shelf_texts::moveToDesktop, QStringLiteral("menubar.dock.rectangle"),
                        [&tray, files] { tray.moveToDesktop(files); }});
        rows.push_back({TrayColumnRow::Kind::action, shelf_texts::moveToTrash, QStringLiteral("trash"),
                        [&tray, files] { tray.moveToTrash(files); }});
    }
    rows.push_back({TrayColumnRow::Kind::share, shelf_texts::share, QStringLiteral("square.and.arrow.up"), {}});
    return rows;
}

void fill(QMenu& menu, const TrayMenu& content) {
    bool first = true;
    for (const TrayMenuSection& section : content) {
        if (section.header) menu.addSection(*section.header);
        else if (!first || section.divided) menu.addSeparator();
        for (const TrayMenuEntry& entry : section.entries) {
            const QColor ink = entry.destructive ? QColor(0xE5, 0x48, 0x4D) : menu.palette().color(QPalette::Text);
            QAction* action = menu.addAction(symbolIcon(entry.symbol, ink), entry.title);
            action->setData(entry.destructive);
            // The menu's accessible names are its entries' texts.
            action->setToolTip(entry.title);
            QObject::connect(action, &QAction::triggered, &menu, [run = entry.action] {
                if (run) run();
            });
        }
        first = false;
    }
}

}  // namespace velto::TrayMenus
