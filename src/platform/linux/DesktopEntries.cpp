#include "platform/linux/DesktopEntries.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <functional>

namespace velto::desktopentries {

namespace {

QString withSuffix(const QString& id) {
    return id.endsWith(QLatin1String(".desktop")) ? id : id + QStringLiteral(".desktop");
}

// Calls `entry` with each key and value of `group` in an INI-style file, in file order, until
// it answers false.
void readGroup(const QString& path, const QString& group, const std::function<bool(const QString&, const QString&)>& entry) {
    QFile file(path);
    // Desktop entries are small; a huge file is not one.
    if (!file.open(QIODevice::ReadOnly) || file.size() > 1024 * 1024) return;
    const QString header = QLatin1Char('[') + group + QLatin1Char(']');
    bool inside = false;
    for (const QByteArray& raw : file.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
        if (line.startsWith(QLatin1Char('['))) {
            inside = line == header;
            continue;
        }
        if (!inside) continue;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq <= 0) continue;
        if (!entry(line.left(eq).trimmed(), line.mid(eq + 1).trimmed())) return;
    }
}

// The escapes of a desktop entry's string values: \s \n \t \r \\.
QString unescapeValue(const QString& value) {
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        if (c != QLatin1Char('\\') || i + 1 >= value.size()) {
            out += c;
            continue;
        }
        const QChar n = value[++i];
        if (n == QLatin1Char('s')) out += QLatin1Char(' ');
        else if (n == QLatin1Char('n')) out += QLatin1Char('\n');
        else if (n == QLatin1Char('t')) out += QLatin1Char('\t');
        else if (n == QLatin1Char('r')) out += QLatin1Char('\r');
        else if (n == QLatin1Char('\\')) out += QLatin1Char('\\');
        else out += QLatin1Char('\\') + n;
    }
    return out;
}

QStringList dataFolders() { return QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation); }

}  // namespace

std::optional<QString> find(const QString& id) {
    if (id.isEmpty() || id.contains(QLatin1Char('/'))) return std::nullopt;
    const QString name = withSuffix(id);
    for (const QString& folder : dataFolders()) {
        const QString path = folder + QStringLiteral("/applications/") + name;
        if (QFileInfo(path).isFile()) return path;
    }
    return std::nullopt;
}

QStringList splitExec(const QString& exec) {
    QStringList args;
    QString current;
    bool quoted = false, inArg = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec[i];
        if (quoted) {
            if (c == QLatin1Char('\\') && i + 1 < exec.size()) {
                current += exec[++i];
            } else if (c == QLatin1Char('"')) {
                quoted = false;
            } else {
                current += c;
            }
            continue;
        }
        if (c == QLatin1Char('"')) {
            quoted = inArg = true;
        } else if (c == QLatin1Char(' ') || c == QLatin1Char('\t')) {
            if (inArg) args << current;
            current.clear();
            inArg = false;
        } else {
            current += c;
            inArg = true;
        }
    }
    if (inArg) args << current;

    // Field codes: a code alone is dropped with its argument; inside an argument it is removed.
    QStringList out;
    for (const QString& arg : args) {
        QString kept;
        bool onlyCode = true;
        for (qsizetype i = 0; i < arg.size(); ++i) {
            if (arg[i] == QLatin1Char('%') && i + 1 < arg.size()) {
                const QChar code = arg[++i];
                if (code == QLatin1Char('%')) {
                    kept += QLatin1Char('%');
                    onlyCode = false;
                }
                continue;
            }
            kept += arg[i];
            onlyCode = false;
        }
        if (!onlyCode) out << kept;
    }
    return out;
}

QStringList applicationFolders() {
    QStringList out;
    for (const QString& folder : dataFolders()) {
        const QString path = folder + QStringLiteral("/applications");
        if (QFileInfo(path).isDir()) out << path;
    }
    return out;
}

std::optional<Info> info(const QString& desktopFile, const QLocale& locale) {
    // Name[pt_BR], else Name[pt], else Name.
    const QString full = QStringLiteral("Name[") + locale.name() + QLatin1Char(']');
    const QString language = QStringLiteral("Name[") + locale.name().section(QLatin1Char('_'), 0, 0) + QLatin1Char(']');
    QString name, localized, byLanguage, type;
    Info out;
    bool any = false;
    readGroup(desktopFile, QStringLiteral("Desktop Entry"), [&](const QString& key, const QString& value) {
        any = true;
        if (key == QLatin1String("Name")) name = unescapeValue(value);
        else if (key == full) localized = unescapeValue(value);
        else if (key == language) byLanguage = unescapeValue(value);
        else if (key == QLatin1String("StartupWMClass")) out.startupWMClass = unescapeValue(value);
        else if (key == QLatin1String("Icon")) out.icon = unescapeValue(value);
        else if (key == QLatin1String("Type")) type = value;
        else if (key == QLatin1String("Hidden")) out.hidden = value == QLatin1String("true");
        else if (key == QLatin1String("NoDisplay")) out.noDisplay = value == QLatin1String("true");
        return true;
    });
    if (!any || (!type.isEmpty() && type != QLatin1String("Application"))) return std::nullopt;
    out.name = !localized.isEmpty() ? localized : !byLanguage.isEmpty() ? byLanguage : name;
    return out;
}

std::optional<QStringList> command(const QString& desktopFile) {
    QString exec;
    bool hidden = false;
    readGroup(desktopFile, QStringLiteral("Desktop Entry"), [&](const QString& key, const QString& value) {
        if (key == QLatin1String("Exec")) exec = unescapeValue(value);
        else if (key == QLatin1String("Hidden")) hidden = value == QLatin1String("true");
        return true;
    });
    if (hidden || exec.isEmpty()) return std::nullopt;
    QStringList args = splitExec(exec);
    if (args.isEmpty()) return std::nullopt;
    return args;
}

std::optional<QString> defaultFor(const QString& mimeType) {
    QStringList lists;
    for (const QString& folder : QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation))
        lists << folder + QStringLiteral("/mimeapps.list");
    for (const QString& folder : dataFolders()) lists << folder + QStringLiteral("/applications/mimeapps.list");

    std::optional<QString> found;
    auto firstExisting = [&](const QString& value) {
        for (const QString& id : value.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            if (find(id.trimmed())) {
                found = id.trimmed();
                return;
            }
        }
    };
    for (const QString& list : lists) {
        readGroup(list, QStringLiteral("Default Applications"), [&](const QString& key, const QString& value) {
            if (key != mimeType) return true;
            firstExisting(value);
            return false;
        });
        if (found) return found;
    }
    for (const QString& folder : dataFolders()) {
        readGroup(folder + QStringLiteral("/applications/mimeinfo.cache"), QStringLiteral("MIME Cache"),
                  [&](const QString& key, const QString& value) {
                      if (key != mimeType) return true;
                      firstExisting(value);
                      return false;
                  });
        if (found) return found;
    }
    return std::nullopt;
}

bool launch(const QString& id) {
    const auto file = find(id);
    if (!file) return false;
    const auto args = command(*file);
    if (!args) return false;
    QStringList rest = *args;
    const QString program = rest.takeFirst();
    return QProcess::startDetached(program, rest);
}

}  // namespace velto::desktopentries
