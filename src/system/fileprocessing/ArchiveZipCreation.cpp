#include "core/files/FileNaming.h"
#include "core/files/OutputFile.h"
#include "core/files/WorkFolder.h"
#include "core/logging/Log.h"
#include "system/fileprocessing/ArchiveProcessor.h"
#include "system/fileprocessing/ArchiveTree.h"
#include "system/process/ToolProcess.h"
#include "system/storage/StorageUsage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringDecoder>

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <limits>
#include <sys/stat.h>

namespace velto::ArchiveProcessor {

namespace {

std::int64_t saturatingAdd(std::int64_t a, std::int64_t b) {
    std::int64_t sum = 0;
    return __builtin_add_overflow(a, b, &sum) ? std::numeric_limits<std::int64_t>::max() : sum;
}

// What the items weigh: the blocks of the files inside each folder plus each plain file's size.
std::int64_t inputTotal(const QStringList& items) {
    std::int64_t total = 0;
    for (const QString& item : items) {
        total = saturatingAdd(total, StorageInspector::size(item));
        struct stat st {};
        if (::lstat(QFile::encodeName(item).constData(), &st) == 0 && S_ISREG(st.st_mode))
            total = saturatingAdd(total, st.st_size);
    }
    return total;
}

ArchiveError fileError(int code, const QString& path) { return ArchiveError::fileSystem(FileError::fromErrno(code, path)); }

// What zip leaves out by the patterns it is given: "*.DS_Store" at any depth (zip's "*" crosses
// "/") and "__MACOSX/*", a folder of that name at the top of the zip only (folders are named with a
// trailing "/"). A "__MACOSX" deeper down is the user's own and goes in.
bool isLitter(const QByteArray& stored) { return stored.endsWith(".DS_Store") || stored.startsWith("__MACOSX/"); }

// Why zip failed, by its exit status, in the user's words; zip's own go to the log.
QString zipFailure(int status) {
    switch (status) {
    case 4: return QStringLiteral("Não houve memória suficiente para criar o zip.");
    case 9: return QStringLiteral("A criação do zip foi interrompida.");
    case 10:
    case 14:
    case 15: return QStringLiteral("O zip não pôde ser gravado (disco cheio ou sem permissão de escrita).");
    case 11: return QStringLiteral("Um dos itens não pôde ser lido até o fim.");
    case 12: return QStringLiteral("Nada para compactar: os itens não existem mais.");
    case 18:
        return QStringLiteral("Um dos itens não pôde ser lido: um pipe, um socket, um dispositivo ou um arquivo sem "
                              "permissão de leitura não entra no zip.");
    default: return QStringLiteral("O zip não pôde ser criado (código %1).").arg(status);
    }
}

// The names zip should store for `members` of `folder`: every folder (with its "/"), file and
// link below them, by descriptor so that no depth is out of reach, less the litter. FIFOs,
// sockets and devices are skipped, as zip skips them.
std::expected<QSet<QByteArray>, ArchiveError> expectedNames(const QString& folder, const QStringList& members) {
    QSet<QByteArray> names;
    const auto add = [&](const QByteArray& stored) {
        if (!isLitter(stored)) names.insert(stored);
    };
    for (const QString& member : members) {
        const QByteArray name = QFile::encodeName(member);
        struct stat st {};
        if (::lstat(QFile::encodeName(folder + QLatin1Char('/') + member).constData(), &st) != 0)
            return std::unexpected(fileError(errno, member));
        if (S_ISREG(st.st_mode) || S_ISLNK(st.st_mode)) add(name);
        if (!S_ISDIR(st.st_mode)) continue;
        add(name + '/');
        const ArchiveTree::Folder top = ArchiveTree::Folder::open(folder + QLatin1Char('/') + member);
        if (!top.valid()) return std::unexpected(fileError(errno, member));
        auto walked = ArchiveTree::visit(top.fd(), [&](const ArchiveTree::Components& path, unsigned char type) {
            const QByteArray stored = name + '/' + ArchiveTree::joined(path);
            if (type == DT_DIR) add(stored + '/');
            else if (type == DT_REG || type == DT_LNK) add(stored);
            return true;
        });
        if (!walked) return std::unexpected(ArchiveError::fileSystem(walked.error()));
    }
    return names;
}

quint32 read16(const QByteArray& bytes, qsizetype at) {
    return quint32(quint8(bytes[at])) | quint32(quint8(bytes[at + 1])) << 8;
}
quint32 read32(const QByteArray& bytes, qsizetype at) { return read16(bytes, at) | read16(bytes, at + 2) << 16; }
quint64 read64(const QByteArray& bytes, qsizetype at) { return quint64(read32(bytes, at)) | quint64(read32(bytes, at + 4)) << 32; }

// One member as the central directory lists it.
struct Member {
    QByteArray name;
    qint64 central = 0;  // where its central header starts in the file
    quint64 local = 0;   // where its local header starts
    quint16 flags = 0;   // general purpose bits
};

// The members of the zip open in `file`, from its central directory (zip64 included); none when
// it cannot be read.
std::optional<QList<Member>> centralDirectory(QFile& file) {
    // The end record sits in the last 22 bytes plus a comment of at most 64 KiB.
    const qint64 tail = std::min<qint64>(file.size(), 22 + 65535);
    file.seek(file.size() - tail);
    const QByteArray end = file.read(tail);
    const qsizetype record = end.lastIndexOf(QByteArray("PK\x05\x06", 4));
    if (record < 0 || record + 22 > end.size()) return std::nullopt;
    quint64 count = read16(end, record + 10), size = read32(end, record + 12), offset = read32(end, record + 16);
    if (count == 0xffff || size == 0xffffffff || offset == 0xffffffff) {
        // zip64: a locator just before the end record points at the zip64 end record.
        if (record < 20 || read32(end, record - 20) != 0x07064b50) return std::nullopt;
        file.seek(qint64(read64(end, record - 12)));
        const QByteArray end64 = file.read(56);
        if (end64.size() < 56 || read32(end64, 0) != 0x06064b50) return std::nullopt;
        count = read64(end64, 32);
        size = read64(end64, 40);
        offset = read64(end64, 48);
    }
    if (!file.seek(qint64(offset))) return std::nullopt;
    const QByteArray directory = file.read(qint64(size));
    if (quint64(directory.size()) != size) return std::nullopt;
    QList<Member> members;
    for (qsizetype at = 0; quint64(members.size()) < count;) {
        if (at + 46 > directory.size() || read32(directory, at) != 0x02014b50) return std::nullopt;
        const qsizetype nameLength = read16(directory, at + 28), extraLength = read16(directory, at + 30);
        const qsizetype next = at + 46 + nameLength + extraLength + read16(directory, at + 32);
        if (next > directory.size()) return std::nullopt;
        Member m{directory.mid(at + 46, nameLength), qint64(offset) + at, read32(directory, at + 42),
                 quint16(read16(directory, at + 8))};
        if (m.local == 0xffffffff) {
            // The zip64 field holds the sizes first, each only when its short form is full.
            bool found = false;
            for (qsizetype e = at + 46 + nameLength; e + 4 <= at + 46 + nameLength + extraLength;) {
                const qsizetype length = read16(directory, e + 2);
                if (read16(directory, e) == 0x0001) {
                    qsizetype field = e + 4;
                    if (read32(directory, at + 24) == 0xffffffff) field += 8;
                    if (read32(directory, at + 20) == 0xffffffff) field += 8;
                    if (field + 8 > e + 4 + length) return std::nullopt;
                    m.local = read64(directory, field);
                    found = true;
                    break;
                }
                e += 4 + length;
            }
            if (!found) return std::nullopt;
        }
        members.append(std::move(m));
        at = next;
    }
    return members;
}

bool isUtf8Beyond7Bit(const QByteArray& name) {
    bool ascii = true;
    for (char c : name) ascii = ascii && uchar(c) < 0x80;
    if (ascii) return false;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = decoder(name);  // decoding is what sets the error
    return !decoder.hasError() && !decoded.isEmpty();
}

// Gives every name that is UTF-8 beyond ASCII the UTF-8 flag (general purpose bit 11) in its
// local and central headers: zip 3.0 stores the bytes of the file name without it, whatever the
// locale, and readers that follow the flag (Python, Java, Windows) then read them as CP437. False
// when the zip's headers do not agree with its directory.
bool markUtf8Names(const QString& path, const QList<Member>& members) {
    constexpr quint16 utf8 = 0x0800;
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite)) return false;
    const auto writeFlags = [&](qint64 at, quint16 flags) {
        const char bytes[2] = {char(flags & 0xff), char(flags >> 8)};
        return file.seek(at) && file.write(bytes, 2) == 2;
    };
    for (const Member& m : members) {
        if ((m.flags & utf8) || !isUtf8Beyond7Bit(m.name)) continue;
        if (!file.seek(qint64(m.local))) return false;
        const QByteArray local = file.read(30 + m.name.size());
        if (local.size() != 30 + m.name.size() || read32(local, 0) != 0x04034b50 ||
            qsizetype(read16(local, 26)) != m.name.size() || local.mid(30) != m.name)
            return false;
        if (!writeFlags(qint64(m.local) + 6, quint16(read16(local, 6) | utf8)) || !writeFlags(m.central + 8, m.flags | utf8))
            return false;
    }
    return file.flush();
}

}  // namespace

std::expected<QString, ArchiveError> zip(const QStringList& given, const std::optional<QString>& name,
                                         const std::optional<QString>& destination, JobProgress& progress) {
    if (given.isEmpty()) return std::unexpected(ArchiveError::failed(QStringLiteral("Nada para compactar.")));
    QStringList items;
    for (const QString& item : given) items << QFileInfo(item).absoluteFilePath();

    QSet<QString> parents;
    for (const QString& item : items) parents.insert(QDir::cleanPath(FileNaming::folderOf(item)));
    const QString base = name ? *name : items.size() == 1 ? FileNaming::baseNameOf(items.first()) : QStringLiteral("Arquivos");
    // The name is one file name: it never reaches into another folder.
    if (base.contains(QLatin1Char('/'))) return std::unexpected(fileError(EINVAL, base));
    const QString folder = destination ? QFileInfo(*destination).absoluteFilePath() : FileNaming::folderOf(items.first());

    auto work = WorkFolder::create(WorkFolder::Kind::zip);
    if (!work) return std::unexpected(ArchiveError::fileSystem(work.error()));
    // zip writes a temporary file beside its output and renames it at the end, so the output
    // gets a folder of its own, which progress measures.
    const QString output = work->file(QStringLiteral("output"));
    if (::mkdir(QFile::encodeName(output).constData(), 0700) != 0) return std::unexpected(fileError(errno, output));
    const QString archive = output + QStringLiteral("/archive.zip");

    QString workingFolder;
    QStringList members;
    if (parents.size() == 1) {
        workingFolder = FileNaming::folderOf(items.first());
        for (const QString& item : items) members << FileNaming::fileNameOf(item);
    } else {
        // Items from several folders are copied side by side; equal names get numbers.
        workingFolder = work->file(QStringLiteral("staging"));
        if (::mkdir(QFile::encodeName(workingFolder).constData(), 0700) != 0)
            return std::unexpected(fileError(errno, workingFolder));
        for (const QString& item : items) {
            auto copy = OutputFile::copyToFreeName(item, workingFolder + QLatin1Char('/') + FileNaming::fileNameOf(item));
            if (!copy) return std::unexpected(ArchiveError::fileSystem(copy.error()));
            members << FileNaming::fileNameOf(*copy);
        }
    }
    const std::int64_t total = inputTotal(items);

    // Members go as "./name", so a name such as "-TT=cmd" is never read as an option (zip stores
    // them without the "./"); every other path is absolute.
    QStringList arguments{QStringLiteral("-r"), QStringLiteral("-y"), QStringLiteral("-q"), archive};
    for (const QString& member : members) arguments << QStringLiteral("./") + member;
    arguments << QStringLiteral("-x") << QStringLiteral("*.DS_Store") << QStringLiteral("-x") << QStringLiteral("__MACOSX/*");

    progress.update(0.0);
    bool cancelled = false;
    ToolProcess::Options options;
    options.workingDirectory = workingFolder;
    options.discardOutput = true;
    options.watch = [&](qint64) {
        if (progress.isCancelled()) {
            cancelled = true;
            return false;
        }
        if (total > 0) progress.update(std::min(double(StorageInspector::size(output)) / double(total), 0.95));
        return true;
    };
    auto run = ToolProcess::run(zipTool(), arguments, options);
    if (!run) return std::unexpected(ArchiveError::fileSystem(run.error()));
    if (cancelled) return std::unexpected(ArchiveError::cancelled());
    if (run->status != 0) {
        Log::error(Log::storage(), QStringLiteral("zip terminou com o código %1: %2")
                                       .arg(run->status)
                                       .arg(QString::fromUtf8(run->standardError).simplified()));
        return std::unexpected(ArchiveError::failed(zipFailure(run->status)));
    }

    // zip skips, without a word or a failing status, what it cannot reach by its full path (a
    // tree nested past PATH_MAX): every name below the items must be in the zip.
    const auto expected = expectedNames(workingFolder, members);
    if (!expected) return std::unexpected(expected.error());
    std::optional<QList<Member>> directory;
    {
        QFile file(archive);
        if (file.open(QIODevice::ReadOnly)) directory = centralDirectory(file);
    }
    if (!directory || !markUtf8Names(archive, *directory))
        return std::unexpected(ArchiveError::failed(QStringLiteral("O zip criado não pôde ser lido.")));
    QSet<QByteArray> stored;
    for (const Member& m : *directory) stored.insert(m.name);
    QList<QByteArray> missing;
    for (const QByteArray& name : *expected)
        if (!stored.contains(name)) missing << name;
    if (!missing.isEmpty()) {
        std::sort(missing.begin(), missing.end());
        const QString example = ArchiveError::shortened(QFile::decodeName(missing.first()));
        return std::unexpected(ArchiveError::failed(
            missing.size() == 1
                ? QStringLiteral("Um item não pôde ser incluído no zip (caminho longo demais ou ilegível): ") + example
                : QStringLiteral("%1 itens não puderam ser incluídos no zip (caminho longo demais ou ilegível), entre eles: %2")
                      .arg(missing.size())
                      .arg(example)));
    }

    // The finished file takes the first free name at this moment, never one that appeared meanwhile.
    auto placed = OutputFile::moveToFreeName(archive, folder + QLatin1Char('/') + base + QStringLiteral(".zip"));
    if (!placed) return std::unexpected(ArchiveError::fileSystem(placed.error()));
    progress.update(1.0, std::nullopt, true);
    return *placed;
}

}  // namespace velto::ArchiveProcessor
