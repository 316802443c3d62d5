#pragma once

// The shelf card: how many entries the shelf holds, the three newest as tiles that drag out or
// open, and how dropped files are kept. Built for the card list; the row never shows it.

#include "core/files/ShelfItem.h"
#include "ui/modules/home/CardFrame.h"

#include <vector>

namespace velto {

class FileDragSource;
class SettingsStore;
class ShelfStore;
class Workspace;

// One entry: its icon (or a symbol), a storage badge for a file, its name cut in the middle. A
// file that resolves drags out (and opens on a double click), a link drags its address and a text
// itself; a file that no longer resolves drags nothing.
class ShelfMini : public QWidget {
    Q_OBJECT
public:
    ShelfMini(ShelfItem item, ShelfStore& shelf, Workspace& workspace, QWidget* parent = nullptr);
    const ShelfItem& item() const { return m_item; }
    // "REF", "CÓPIA" or "NOTCH" for a file; empty otherwise.
    static QString storageBadge(const ShelfItem& item);
    // The symbol shown when there is no file to show: "questionmark.folder" or "link".
    QString fallbackSymbol() const;
    bool hasFile() const { return m_url.has_value(); }
    // What drags the entry out; none for a file that no longer resolves.
    FileDragSource* dragSource() const { return m_drag; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    ShelfItem m_item;
    std::optional<QUrl> m_url;
    QPixmap m_icon;
    FileDragSource* m_drag = nullptr;
};

class ShelfHomeCard : public CardFrame {
    Q_OBJECT
public:
    ShelfHomeCard(ShelfStore& shelf, SettingsStore& settings, Workspace& workspace, const ModuleContext& context,
                  QWidget* parent = nullptr);
    std::vector<ShelfMini*> tiles() const { return m_tiles; }
    QWidget* emptyHint() const { return m_empty; }
    QWidget* storagePicker() const { return m_picker; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();

    ShelfStore& m_shelf;
    SettingsStore& m_settings;
    Workspace& m_workspace;
    QWidget* m_picker;
    QWidget* m_zone;
    QWidget* m_empty;
    QWidget* m_tilesRow;
    std::vector<ShelfMini*> m_tiles;
};

}  // namespace velto
