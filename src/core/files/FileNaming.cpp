#include "core/files/FileNaming.h"

#include "core/support/Graphemes.h"
#include "core/support/Trimming.h"

#include <QFile>
#include <QRegularExpression>

#include <limits>
#include <sys/stat.h>

namespace velto::FileNaming {

namespace {

QString withoutTrailingSlashes(const QString& path) {
    QString p = path;
    while (p.size() > 1 && p.endsWith(QLatin1Char('/'))) p.chop(1);
    return p;
}

// The index of the extension's "." in a file name, or -1 when the name has no extension.
qsizetype extensionDot(const QString& name) {
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot <= 0 || dot == name.size() - 1) return -1;
    return dot;
}

QString join(const QString& folder, const QString& name) {
    if (folder.isEmpty()) return name;
    if (folder.endsWith(QLatin1Char('/'))) return folder + name;
    return folder + QLatin1Char('/') + name;
}

// N written in decimal, its digits zero-padded to `width`, a minus sign in front.
QString padded(std::int64_t n, std::int64_t width) {
    const bool negative = n < 0;
    // The magnitude of the lowest value does not fit a signed integer.
    const std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n);
    QString digits = QString::number(magnitude);
    if (digits.size() < width) digits.prepend(QString(width - digits.size(), QLatin1Char('0')));
    return negative ? QLatin1Char('-') + digits : digits;
}

std::int64_t saturatingAdd(std::int64_t a, std::int64_t b) {
    std::int64_t sum = 0;
    if (__builtin_add_overflow(a, b, &sum))
        return b > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
    return sum;
}

}  // namespace

bool exists(const QString& path) {
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

QString folderOf(const QString& path) {
    const QString p = withoutTrailingSlashes(path);
    const qsizetype slash = p.lastIndexOf(QLatin1Char('/'));
    if (slash < 0) return {};
    if (slash == 0) return QStringLiteral("/");
    return p.left(slash);
}

QString fileNameOf(const QString& path) {
    const QString p = withoutTrailingSlashes(path);
    return p.mid(p.lastIndexOf(QLatin1Char('/')) + 1);
}

QString extensionOf(const QString& path) {
    const QString name = fileNameOf(path);
    const qsizetype dot = extensionDot(name);
    return dot < 0 ? QString() : name.mid(dot + 1);
}

QString baseNameOf(const QString& path) {
    const QString name = fileNameOf(path);
    const qsizetype dot = extensionDot(name);
    return dot < 0 ? name : name.left(dot);
}

QString uniqueURL(const QString& path, const ExistsTest& exists) {
    if (!exists(path)) return path;
    const QString folder = folderOf(path);
    const QString extension = extensionOf(path);
    QString base = baseNameOf(path);

    std::int64_t n = 2;
    static const QRegularExpression trailingNumber(QStringLiteral(" ([0-9]+)$"));
    const auto match = trailingNumber.match(base);
    if (match.hasMatch()) {
        bool ok = false;
        const qlonglong value = match.captured(1).toLongLong(&ok);
        // A counter at the largest value has no successor: number the whole name afresh instead.
        if (ok && value < std::numeric_limits<qlonglong>::max()) {
            n = value + 1;
            base.truncate(match.capturedStart(0));
        }
    }
    for (;; ++n) {
        QString name = base + QLatin1Char(' ') + QString::number(n);
        if (!extension.isEmpty()) name += QLatin1Char('.') + extension;
        const QString candidate = join(folder, name);
        if (!exists(candidate)) return candidate;
    }
}

QString numberedFromTwo(const QString& path, const ExistsTest& exists) {
    if (!exists(path)) return path;
    const QString folder = folderOf(path);
    const QString extension = extensionOf(path);
    const QString base = baseNameOf(path);
    for (std::int64_t n = 2;; ++n) {
        QString name = base + QLatin1Char(' ') + QString::number(n);
        if (!extension.isEmpty()) name += QLatin1Char('.') + extension;
        const QString candidate = join(folder, name);
        if (!exists(candidate)) return candidate;
    }
}

QString output(const QString& source, const std::optional<QString>& folder, const std::optional<QString>& suffix,
               const std::optional<QString>& extension) {
    QString name = baseNameOf(source);
    if (suffix) name += QLatin1Char(' ') + *suffix;
    const QString ext = extension ? *extension : extensionOf(source);
    const QString dir = folder ? *folder : folderOf(source);
    if (!ext.isEmpty()) name += QLatin1Char('.') + ext;
    return uniqueURL(join(dir, name));
}

bool isValid(const QString& name) {
    const QString trimmed = trimmedSpaces(name);
    if (trimmed.isEmpty() || trimmed.contains(QLatin1Char('/')) || trimmed.contains(QLatin1Char(':')) ||
        trimmed.startsWith(QLatin1Char('.')))
        return false;
    return graphemeCount(trimmed) <= 255;
}

QStringList batchNames(const QStringList& paths, const QString& pattern, std::int64_t start, const QDateTime& date) {
    const QString day = date.toLocalTime().date().toString(QStringLiteral("yyyy-MM-dd"));
    static const QRegularExpression numberMarker(QStringLiteral(R"(\{n(?::([0-9]+))?\})"));
    // A width beyond any possible file name is capped rather than written out.
    constexpr std::int64_t kMaxWidth = 255;

    QStringList names;
    names.reserve(paths.size());
    for (qsizetype i = 0; i < paths.size(); ++i) {
        const QString& path = paths[i];
        const std::int64_t n = saturatingAdd(start, static_cast<std::int64_t>(i));
        const QString extension = extensionOf(path);

        QString name = pattern;
        name.replace(QStringLiteral("{nome}"), baseNameOf(path));
        name.replace(QStringLiteral("{data}"), day);
        name.replace(QStringLiteral("{ext}"), extension);

        std::vector<QRegularExpressionMatch> markers;
        for (auto it = numberMarker.globalMatch(name); it.hasNext();) markers.push_back(it.next());
        for (auto m = markers.rbegin(); m != markers.rend(); ++m) {
            bool ok = false;
            std::int64_t width = m->capturedLength(1) > 0 ? m->captured(1).toLongLong(&ok) : 0;
            if (!ok) width = 0;
            width = std::clamp<std::int64_t>(width, 1, kMaxWidth);
            name.replace(m->capturedStart(0), m->capturedLength(0), padded(n, width));
        }
        if (!extension.isEmpty()) name += QLatin1Char('.') + extension;
        names.push_back(std::move(name));
    }
    return names;
}

}  // namespace velto::FileNaming
