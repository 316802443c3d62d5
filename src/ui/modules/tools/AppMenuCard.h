#pragma once

// The last card of the Tools row: the front application's own menu commands. With an empty search
// its most used ones; typing searches them all. A row runs its command at once or pins it to the
// strip beside the notch.

#include "core/context/MenuCommand.h"
#include "core/context/SmartContext.h"
#include "ui/context/ToolbarServices.h"
#include "ui/modules/tools/ToolsListing.h"

#include <QString>
#include <QWidget>

#include <map>
#include <vector>

namespace velto {

class AppCommands;
namespace kit {
class KeyedList;
class NotchTextField;
class Text;
}  // namespace kit

class AppMenuCard : public QWidget {
    Q_OBJECT
public:
    // `query` is the caller's, kept across rebuilds of the card.
    AppMenuCard(SmartContext smart, ToolbarServices services, QString& query, QWidget* parent = nullptr);

    kit::NotchTextField* searchField() const { return m_field; }
    kit::KeyedList* list() const { return m_list; }
    // The title row's spinner, shown while the application's menus are being read.
    QWidget* spinner() const { return m_spinner; }
    // The listed rows' keys, in order ("hint", "heading", "none", or a command's id).
    std::vector<QString> rowKeys() const;
    // Runs or pins the listed command (what its two buttons do).
    void run(const QString& key);
    void pin(const QString& key);
    void setQuery(const QString& query);

private:
    void refreshList();
    void refreshPlaceholder();
    ToolsListing::MenuRead menuRead() const;
    QWidget* makeRow(const MenuCommand& command);
    const std::vector<MenuCommand>& commands() const;

    SmartContext m_smart;
    ToolbarServices m_services;
    QString& m_query;
    kit::NotchTextField* m_field = nullptr;
    kit::KeyedList* m_list = nullptr;
    QWidget* m_spinner = nullptr;
    std::map<QString, MenuCommand> m_shown;  // the listed commands by key
};

}  // namespace velto
