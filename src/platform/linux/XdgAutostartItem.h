#pragma once

#include "platform/LoginItem.h"

#include <QStringList>

namespace velto {

class Workspace;

namespace autostart {
// One argument of an Exec line, quoted as desktop entries require (quotes only when needed; the
// characters that stay special inside them escaped; "%" doubled).
QString quoteArgument(const QString& argument);
// A whole Exec value, as written in the file (the file format's own backslash escaping applied).
QString execValue(const QStringList& arguments);
// The arguments of a written Exec value (for reading an entry back).
QStringList execArguments(const QString& value);
}  // namespace autostart

// An XDG autostart entry, $XDG_CONFIG_HOME/autostart/app.veltodeck.VeltoDeck.desktop, written
// atomically. An entry marked Hidden (or switched off by GNOME's key) is not registered; one
// whose program is gone is not found. Its settings are the entry itself, shown in the file
// manager (the folder when there is no entry).
class XdgAutostartItem final : public LoginItem {
public:
    static constexpr const char* fileName = "app.veltodeck.VeltoDeck.desktop";

    // `program` is what the entry starts (the running executable when empty); the settings are
    // shown through `workspace` (none: nothing is shown).
    explicit XdgAutostartItem(QString program = {}, Workspace* workspace = nullptr);

    LoginItemStatus status() override;
    std::expected<void, QString> registerItem() override;
    std::expected<void, QString> unregisterItem() override;
    void openSettings() override;

    // Where the entry lives.
    static QString entryPath();

private:
    QString m_program;
    Workspace* m_workspace;
};

}  // namespace velto
