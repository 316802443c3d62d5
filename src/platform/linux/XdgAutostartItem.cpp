#include "platform/linux/XdgAutostartItem.h"

#include "core/persistence/AtomicFile.h"
#include "core/persistence/FileTree.h"
#include "platform/Workspace.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStandardPaths>
#include <QUrl>

namespace velto {

namespace autostart {

namespace {
bool needsQuotes(const QString& argument) {
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    if (argument.isEmpty()) return true;
    for (QChar c : argument)
        if (reserved.contains(c)) return true;
    return false;
}

// The format's escapes of string values.
QString escapeString(const QString& value) {
    QString out;
    for (QChar c : value) {
        switch (c.unicode()) {
        case '\\': out += QLatin1String("\\\\"); break;
        case '\n': out += QLatin1String("\\n"); break;
        case '\t': out += QLatin1String("\\t"); break;
        case '\r': out += QLatin1String("\\r"); break;
        default: out += c;
        }
    }
    return out;
}

QString unescapeString(const QString& value) {
    QString out;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] != QLatin1Char('\\') || i + 1 == value.size()) {
            out += value[i];
            continue;
        }
        const QChar next = value[++i];
        switch (next.unicode()) {
        case 'n': out += QLatin1Char('\n'); break;
        case 't': out += QLatin1Char('\t'); break;
        case 'r': out += QLatin1Char('\r'); break;
        case 's': out += QLatin1Char(' '); break;
        default: out += next;
        }
    }
    return out;
}
}  // namespace

QString quoteArgument(const QString& argument) {
    QString text = argument;
    text.replace(QLatin1Char('%'), QLatin1String("%%"));
    if (!needsQuotes(argument)) return text;
    QString quoted = QStringLiteral("\"");
    for (QChar c : text) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        quoted += c;
    }
    return quoted + QLatin1Char('"');
}

QString execValue(const QStringList& arguments) {
    QStringList parts;
    for (const QString& a : arguments) parts.append(quoteArgument(a));
    return escapeString(parts.join(QLatin1Char(' ')));
}

QStringList execArguments(const QString& value) {
    const QString text = unescapeString(value);
    QStringList out;
    QString current;
    bool inQuotes = false;
    bool any = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (inQuotes) {
            if (c == QLatin1Char('\\') && i + 1 < text.size()) current += text[++i];
            else if (c == QLatin1Char('%') && i + 1 < text.size() && text[i + 1] == QLatin1Char('%')) current += text[++i];
            else if (c == QLatin1Char('"')) inQuotes = false;
            else current += c;
        } else if (c == QLatin1Char('"')) {
            inQuotes = any = true;
        } else if (c == QLatin1Char(' ')) {
            if (any) out.append(current);
            current.clear();
            any = false;
        } else if (c == QLatin1Char('%') && i + 1 < text.size() && text[i + 1] == QLatin1Char('%')) {
            current += c;
            ++i;
            any = true;
        } else {
            current += c;
            any = true;
        }
    }
    if (any) out.append(current);
    return out;
}

}  // namespace autostart

namespace {
// The keys of the [Desktop Entry] group.
QHash<QString, QString> readEntry(const QString& path) {
    QHash<QString, QString> keys;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return keys;
    bool inEntry = false;
    for (const QByteArray& raw : file.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            inEntry = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (!inEntry || eq <= 0 || line.startsWith(QLatin1Char('#'))) continue;
        keys.insert(line.left(eq).trimmed(), line.mid(eq + 1).trimmed());
    }
    return keys;
}
}  // namespace

XdgAutostartItem::XdgAutostartItem(QString program, Workspace* workspace)
    : m_program(std::move(program)), m_workspace(workspace) {
    if (m_program.isEmpty()) m_program = QCoreApplication::applicationFilePath();
}

QString XdgAutostartItem::entryPath() {
    QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (config.isEmpty()) config = QDir::homePath() + QStringLiteral("/.config");
    return config + QStringLiteral("/autostart/") + QString::fromLatin1(fileName);
}

LoginItemStatus XdgAutostartItem::status() {
    const QString path = entryPath();
    if (!QFileInfo::exists(path)) return LoginItemStatus::notRegistered;
    const auto keys = readEntry(path);
    if (keys.value(QStringLiteral("Hidden")) == QLatin1String("true") ||
        keys.value(QStringLiteral("X-GNOME-Autostart-enabled")) == QLatin1String("false"))
        return LoginItemStatus::notRegistered;
    const QStringList exec = autostart::execArguments(keys.value(QStringLiteral("Exec")));
    if (exec.isEmpty() || !QFileInfo(exec.constFirst()).isExecutable()) return LoginItemStatus::notFound;
    return LoginItemStatus::enabled;
}

std::expected<void, QString> XdgAutostartItem::registerItem() {
    const QString entry = QStringLiteral(
                              "[Desktop Entry]\n"
                              "Type=Application\n"
                              "Name=Velto Deck\n"
                              "Comment=Painel no notch da tela\n"
                              "Exec=%1\n"
                              "Terminal=false\n"
                              "X-GNOME-Autostart-enabled=true\n")
                              .arg(autostart::execValue({m_program}));
    const auto written = AtomicFile::write(entry.toUtf8(), entryPath());
    if (!written) return std::unexpected(written.error().description);
    return {};
}

std::expected<void, QString> XdgAutostartItem::unregisterItem() {
    const QString path = entryPath();
    if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink()) return {};
    const auto removed = filetree::remove(path);
    if (!removed) return std::unexpected(removed.error().description);
    return {};
}

void XdgAutostartItem::openSettings() {
    if (!m_workspace) return;
    const QString path = entryPath();
    if (QFileInfo::exists(path) && m_workspace->reveal({QUrl::fromLocalFile(path)})) return;
    const QString folder = QFileInfo(path).absolutePath();
    QDir().mkpath(folder);
    m_workspace->open(QUrl::fromLocalFile(folder));
}

}  // namespace velto
