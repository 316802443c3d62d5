#include "system/fileprocessing/ArchiveVolumes.h"

#include "core/files/FileNaming.h"

#include <QFile>
#include <QRegularExpression>

#include <optional>
#include <sys/stat.h>

namespace velto::ArchiveVolumes {

namespace {

using Step = std::optional<QString> (*)(QString counter);

// A counter as 7zz steps through volume names: the last character goes up by one, a 9 turning to
// 0 and carrying into the one before, and a counter of nines gains a digit ("09" → "10",
// "99" → "100", "r99" → "s00").
std::optional<QString> countedUp(QString counter) {
    for (qsizetype i = counter.size() - 1; i >= 0; --i) {
        if (counter[i] != QLatin1Char('9')) {
            counter[i] = QChar(char16_t(counter[i].unicode() + 1));
            return counter;
        }
        counter[i] = QLatin1Char('0');
    }
    return QLatin1Char('1') + counter;
}

// Letters as split names its parts ("aa", "ab", … "az", "ba", …); there is none after "zz".
std::optional<QString> letteredUp(QString counter) {
    for (qsizetype i = counter.size() - 1; i >= 0; --i) {
        const char16_t c = counter[i].unicode();
        if (c != u'z' && c != u'Z') {
            counter[i] = QChar(char16_t(c + 1));
            return counter;
        }
        counter[i] = QChar(c == u'z' ? u'a' : u'A');
    }
    return std::nullopt;
}

// Appends `before` + counter + `after` for `counter` and the counters `step` gives after it, while
// the name is present and `names` holds fewer than `most`, leaving `skip` out.
void collect(QStringList& names, const QString& before, std::optional<QString> counter, const QString& after, Step step,
             const QString& skip, const std::function<bool(const QString&)>& present, qsizetype most) {
    for (; counter && names.size() < most; counter = step(*counter)) {
        const QString name = before + *counter + after;
        if (!present(name)) return;
        if (name != skip) names << name;
    }
}

}  // namespace

QStringList otherNames(const QString& name, const std::function<bool(const QString& name)>& present, qsizetype most) {
    QStringList names;
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString extension = name.mid(dot + 1);
    const QString lower = extension.toLower();
    const QString before = name.left(dot + 1);

    // A zip split by zip -s: fotos.z01, fotos.z02, …, and fotos.zip last, which any of them opens.
    static const QRegularExpression zipPart(QStringLiteral("^[zZ]0*[1-9][0-9]*$"));
    if (dot >= 0 && (lower == QLatin1String("zip") || (extension.size() >= 3 && zipPart.match(extension).hasMatch()))) {
        const bool upper = extension[0].isUpper();
        const QString zip = before + (upper ? QStringLiteral("ZIP") : QStringLiteral("zip"));
        if (zip != name && present(zip)) names << zip;
        // z01 … z99, then z100: never fewer than two digits.
        collect(names, before + (upper ? QLatin1Char('Z') : QLatin1Char('z')), QStringLiteral("01"), {}, countedUp, name,
                present, most);
        return names;
    }

    if (dot >= 0 && lower == QLatin1String("rar")) {
        static const QRegularExpression part(QStringLiteral(R"(^(.*\.part)(\d+)$)"), QRegularExpression::CaseInsensitiveOption);
        if (const auto match = part.match(name.left(dot)); match.hasMatch())
            collect(names, match.captured(1), countedUp(match.captured(2)), name.mid(dot), countedUp, name, present, most);
        else
            collect(names, before, QStringLiteral("r00"), {}, countedUp, name, present, most);
        return names;
    }

    // Numbered parts: an extension of zeros ending in 01 or 00 (.001, .01, .000).
    static const QRegularExpression numbered(QStringLiteral("^0*0[01]$"));
    if (numbered.match(lower).hasMatch()) {
        collect(names, before, countedUp(extension), {}, countedUp, name, present, most);
        return names;
    }
    // split's letters: an extension ending in "aa", every "a" at its end counting.
    if (lower.endsWith(QLatin1String("aa"))) {
        qsizetype letters = 2;
        while (letters < lower.size() && lower[lower.size() - letters - 1] == QLatin1Char('a')) ++letters;
        collect(names, before + extension.chopped(letters), letteredUp(extension.right(letters)), {}, letteredUp, name,
                present, most);
    }
    return names;
}

std::int64_t Siblings::bytes() const {
    std::int64_t sum = 0;
    for (const OpenedFile& file : files) sum += file.size();
    return sum;
}

std::expected<Siblings, ArchiveError> open(const QString& path) {
    const QString folder = FileNaming::folderOf(path);
    const auto at = [&folder](const QString& name) { return folder + QLatin1Char('/') + name; };
    // What lies there, a link followed, as 7zz would find it; nothing is opened yet.
    const QStringList names = otherNames(FileNaming::fileNameOf(path), [&at](const QString& name) {
        struct stat st {};
        return ::stat(QFile::encodeName(at(name)).constData(), &st) == 0;
    }, kMost);
    if (names.size() >= kMost)
        return std::unexpected(ArchiveError::unsupported(QStringLiteral("arquivo dividido em mais de %1 volumes.").arg(kMost)));
    Siblings siblings;
    for (const QString& name : names) {
        auto file = OpenedFile::open(at(name));
        if (!file) return std::unexpected(ArchiveError::fileSystem(file.error()));
        siblings.files.push_back(std::move(*file));
        siblings.names << name;
    }
    return siblings;
}

}  // namespace velto::ArchiveVolumes
