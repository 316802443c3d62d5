#pragma once

// The Clipboard module's content: a header (search, kind and favourite filter, collections menu,
// pause button) above a notice or the strip of cards, one per entry that passes the search and
// the filters, pinned ones first. A click on a card copies the entry back and says "Copiado"; the
// panel stays open. The search, the filter and the chosen collection belong to this view only:
// each new view starts with the whole history.
//
//   auto* view = new ClipboardView(store, monitor, settings, activity, workspace, clock, commands);

#include "core/clipboard/ClipItem.h"
#include "ui/kit/NotchPalette.h"
#include "ui/modules/clipboard/ClipboardListing.h"

#include <QUuid>
#include <QWidget>

#include <functional>
#include <optional>

class QAbstractButton;
class QMenu;

namespace velto {

class ActivityCenter;
class AppCommands;
class ClipCard;
class ClipboardMonitor;
class ClipboardStore;
class Clock;
class SettingsStore;
class Workspace;

namespace kit {
class KeyedList;
class ModuleMessage;
class NotchIconButton;
class NotchTextField;
class SegmentedControl;
}  // namespace kit

class ClipboardView : public QWidget {
    Q_OBJECT
public:
    // `commands` are the panel's; a hold keeps the panel open while the new-collection prompt is up.
    ClipboardView(ClipboardStore& store, ClipboardMonitor& monitor, SettingsStore& settings, ActivityCenter& activity,
                  Workspace& workspace, Clock& clock, AppCommands& commands,
                  std::optional<kit::NotchPalette> palette = std::nullopt, QWidget* parent = nullptr);
    ~ClipboardView() override;

    static constexpr int kStripHeight = 102;
    static constexpr int kSearchWidth = 170;

    const QString& query() const { return m_query; }
    void setQuery(const QString& query);
    const ClipFilter& filter() const { return m_filter; }
    void setFilter(const ClipFilter& filter);
    const std::optional<QUuid>& collection() const { return m_collection; }
    void selectCollection(const std::optional<QUuid>& collection);

    // Puts the entry back on the clipboard and shows "Copiado" (not kept in the history).
    void copy(const ClipItem& item);
    // Asks for a name; a collection made from it becomes the selected one.
    void promptNewCollection();
    // The collections menu as a click opens it (the caller owns it).
    QMenu* makeCollectionMenu();

    // What is shown: the notice, or the cards in order (none while a notice is shown).
    std::optional<ClipboardNotice> notice() const { return m_notice; }
    QList<ClipCard*> cards() const;
    kit::KeyedList* strip() const { return m_strip; }
    kit::ModuleMessage* message() const { return m_message; }
    kit::NotchTextField* searchField() const { return m_search; }
    kit::SegmentedControl* filterControl() const { return m_filterControl; }
    kit::NotchIconButton* pauseButton() const { return m_pause; }
    QAbstractButton* collectionsButton() const { return m_collections; }
    QString collectionsButtonLabel() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void sync();
    void syncHeader();
    void layoutCards();

    ClipboardStore& m_store;
    ClipboardMonitor& m_monitor;
    SettingsStore& m_settings;
    ActivityCenter& m_activity;
    Workspace& m_workspace;
    Clock& m_clock;
    AppCommands& m_commands;
    QString m_query;
    ClipFilter m_filter;
    std::optional<QUuid> m_collection;
    std::optional<ClipboardNotice> m_notice;
    kit::NotchTextField* m_search = nullptr;
    kit::SegmentedControl* m_filterControl = nullptr;
    QAbstractButton* m_collections = nullptr;
    kit::NotchIconButton* m_pause = nullptr;
    QWidget* m_content = nullptr;
    kit::ModuleMessage* m_message = nullptr;
    kit::KeyedList* m_strip = nullptr;
    int m_cardWidth = 150;
};

}  // namespace velto
