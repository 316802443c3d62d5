#include "ZipPackages.h"

#include <archive.h>
#include <archive_entry.h>

#include <QFile>

#include <fcntl.h>
#include <memory>
#include <unistd.h>

namespace velto::pdfcodec {

namespace {

struct ReadArchive {
    archive* a = archive_read_new();
    ~ReadArchive() { archive_read_free(a); }
};

struct WriteArchive {
    archive* a = archive_write_new();
    ~WriteArchive() { archive_write_free(a); }
};

}  // namespace

std::optional<QByteArray> zipMember(const QString& zip, const QString& member, qint64 maxBytes) {
    ReadArchive reader;
    if (!reader.a) return std::nullopt;
    archive_read_support_format_zip(reader.a);
    archive_read_support_filter_none(reader.a);
    if (archive_read_open_filename(reader.a, QFile::encodeName(zip).constData(), 1 << 16) != ARCHIVE_OK)
        return std::nullopt;
    const QByteArray wanted = member.toUtf8();
    archive_entry* entry = nullptr;
    while (archive_read_next_header(reader.a, &entry) == ARCHIVE_OK) {
        const char* name = archive_entry_pathname_utf8(entry);
        if (!name) name = archive_entry_pathname(entry);
        if (!name || wanted != name) {
            archive_read_data_skip(reader.a);
            continue;
        }
        // The declared size may lie; what is read is counted too.
        if (archive_entry_size_is_set(entry) && archive_entry_size(entry) > maxBytes) return std::nullopt;
        QByteArray data;
        char buffer[1 << 16];
        for (;;) {
            const la_ssize_t got = archive_read_data(reader.a, buffer, sizeof buffer);
            if (got == 0) break;
            if (got < 0) return std::nullopt;
            if (data.size() + got > maxBytes) return std::nullopt;
            data.append(buffer, got);
        }
        return data;
    }
    return std::nullopt;
}

bool writeZip(const QString& output, const std::vector<std::pair<QString, QByteArray>>& members) {
    const int fd = ::open(QFile::encodeName(output).constData(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = false;
    {
        WriteArchive writer;
        if (writer.a && archive_write_set_format_zip(writer.a) == ARCHIVE_OK &&
            archive_write_zip_set_compression_deflate(writer.a) == ARCHIVE_OK &&
            archive_write_open_fd(writer.a, fd) == ARCHIVE_OK) {
            ok = true;
            for (const auto& [name, data] : members) {
                std::unique_ptr<archive_entry, decltype(&archive_entry_free)> entry(archive_entry_new(), archive_entry_free);
                archive_entry_set_pathname_utf8(entry.get(), name.toUtf8().constData());
                archive_entry_set_size(entry.get(), data.size());
                archive_entry_set_filetype(entry.get(), AE_IFREG);
                archive_entry_set_perm(entry.get(), 0644);
                archive_entry_set_mtime(entry.get(), 315532800, 0);  // 1980, the zip format's epoch
                if (archive_write_header(writer.a, entry.get()) != ARCHIVE_OK ||
                    archive_write_data(writer.a, data.constData(), data.size()) != data.size()) {
                    ok = false;
                    break;
                }
            }
            if (archive_write_close(writer.a) != ARCHIVE_OK) ok = false;
        }
    }
    if (::fsync(fd) != 0) ok = false;
    if (::close(fd) != 0) ok = false;
    return ok;
}

}  // namespace velto::pdfcodec
