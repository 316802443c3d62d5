#pragma once

#include <QSizeF>
#include <QString>

#include <cstdint>
#include <optional>

namespace velto {

// The facts shown about one PDF.
struct PDFInfo {
    int pageCount = 0;
    std::int64_t fileSize = 0;  // bytes; 0 when it cannot be read
    std::optional<QString> title;
    std::optional<QString> author;
    std::optional<QString> creator;
    QString version;            // "1.7"
    bool isEncrypted = false;
    bool isLocked = false;      // a password is needed to read it
    std::optional<QSizeF> pageSize;  // the first page's media box in points; none without pages

    bool operator==(const PDFInfo&) const = default;
};

}  // namespace velto
