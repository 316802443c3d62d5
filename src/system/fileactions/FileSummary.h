#pragma once

#include <QString>
#include <QUrl>

#include <cstdint>
#include <optional>

namespace velto {

// One file as the tray describes it: its name, its kind in Portuguese, its size and whether it is
// still there. A plain value; make() never fails.
struct FileSummary {
    QUrl url;
    QString name;
    // The type's Portuguese description ("Documento PDF", "Pasta"); "Arquivo" when the type is
    // unknown.
    QString kind;
    // Regular files only; none for folders and when it cannot be read.
    std::optional<std::int64_t> byteSize;
    bool isDirectory = false;
    bool exists = false;

    static FileSummary make(const QUrl& url);

    // "Arquivo não encontrado"; the kind alone for a folder or an unknown size; else the kind,
    // " · " and the size ("Documento PDF · 1,5 MB").
    QString detail() const;

    bool operator==(const FileSummary&) const = default;
};

// The Portuguese description of a MIME type from the desktop's shared type database (its pt_BR
// comment, else its pt one); none when it has neither. Any thread; cached per type.
std::optional<QString> portugueseTypeName(const QString& mimeType);

}  // namespace velto
