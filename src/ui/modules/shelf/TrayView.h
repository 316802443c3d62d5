#pragma once

// The drop tray: one view for three situations. `dragging` while a drag hovers the notch (the
// drop target's content: three zones, the one under the pointer lit); `result` after a drop on
// "Ações" (the drop result's content: the items with the tools and actions offered for them);
// `shelf` as the Shelf module's content, over the shelf's entries.
//
//   auto* tray = trays.notchTray(model, false);   // DropTrays, over the application's parts
//   auto* shelf = new TrayView(actions, nullptr);
//
// What it does is TrayActions'; the tools' forms and windows are AppCommands requests.

#include "core/files/FileLooks.h"
#include "ui/kit/SharingAnchor.h"
#include "ui/modules/shelf/TrayActions.h"

#include <QPointer>
#include <QWidget>

class QScrollArea;

namespace velto {

class DropActionTile;
class DroppedFilesArea;

class MoreActionRow;
class NotchViewModel;
class NotchTopBand;
namespace kit {
class FeedbackToast;
class NotchIconButton;
class Text;
}  // namespace kit

class TrayView : public QWidget {
    Q_OBJECT
public:
    using Mode = ShelfListing::Mode;

    // The tray of `actions`' mode, which it takes over. `model` is the notch's view model for the
    // dragging and result trays (its zone and metrics); the shelf tray has none.
    TrayView(TrayActions* actions, NotchViewModel* model, QWidget* parent = nullptr);
    ~TrayView() override;

    TrayActions& actions() { return *m_actions; }
    Mode mode() const { return m_mode; }

    // What is on show, for tests.
    DropActionTile* airDropTile() const { return m_airDrop; }
    DropActionTile* actionsTile() const { return m_actionsTile; }
    DroppedFilesArea* filesArea() const { return m_area; }
    QString headerTitle() const;
    QList<MoreActionRow*> columnRows() const;
    // The tools column's scrolling part; none for the hint card.
    QScrollArea* columnScroll() const { return m_columnScroll; }
    QWidget* hintCard() const { return m_hint; }
    QWidget* form() const { return m_form; }
    kit::FeedbackToast* toast() const { return m_toast; }
    // Opens the Actions tile's menu and the share menu as a click does.
    void showActionsMenu();
    void showShareMenu();

protected:
    void resizeEvent(QResizeEvent*) override;

private:
    void build();
    void refresh();
    // The file looks of the tray's files, as its titles and tools last showed them.
    QList<FileLook> fileLooks() const;
    void refreshZones();
    void refreshColumn();
    void refreshForm();
    void refreshToast();
    void placeToast();
    QWidget* makeHeader();
    QWidget* makeSideColumn();

    Mode m_mode;
    QPointer<NotchViewModel> m_model;
    TrayActions* m_actions;
    QList<FileLook> m_shownLooks;
    NotchTopBand* m_band = nullptr;
    QWidget* m_shelfHeader = nullptr;
    kit::NotchIconButton* m_back = nullptr;
    kit::NotchIconButton* m_shelfBack = nullptr;
    kit::Text* m_title = nullptr;
    kit::Text* m_shelfTitle = nullptr;
    QWidget* m_tiles = nullptr;
    DropActionTile* m_airDrop = nullptr;
    DropActionTile* m_actionsTile = nullptr;
    DroppedFilesArea* m_area = nullptr;
    QWidget* m_hint = nullptr;
    kit::Text* m_hintTitle = nullptr;
    QWidget* m_column = nullptr;
    kit::Text* m_columnKind = nullptr;
    kit::Text* m_columnFile = nullptr;
    QWidget* m_columnRows = nullptr;
    QScrollArea* m_columnScroll = nullptr;
    QWidget* m_formHolder = nullptr;
    QWidget* m_form = nullptr;
    std::optional<SmartTool> m_formTool;
    kit::FeedbackToast* m_toast = nullptr;
    // Where the share menu points: the "Compartilhar…" row.
    kit::SharingAnchor m_sharing;
};

}  // namespace velto
