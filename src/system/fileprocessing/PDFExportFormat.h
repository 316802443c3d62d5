#pragma once

#include "core/persistence/JsonCoding.h"

#include <QString>

#include <array>
#include <optional>

namespace velto {

// What a PDF can be exported as: page pictures, or one text document.
enum class PDFExportFormat { jpeg, png, docx, txt, rtf, html };

inline constexpr std::array<PDFExportFormat, 6> allPDFExportFormats{PDFExportFormat::jpeg, PDFExportFormat::png,
                                                                    PDFExportFormat::docx, PDFExportFormat::txt,
                                                                    PDFExportFormat::rtf,  PDFExportFormat::html};

template <>
struct json::EnumTable<PDFExportFormat> {
    static constexpr std::array<std::pair<PDFExportFormat, std::string_view>, 6> entries{
        {{PDFExportFormat::jpeg, "jpeg"},
         {PDFExportFormat::png, "png"},
         {PDFExportFormat::docx, "docx"},
         {PDFExportFormat::txt, "txt"},
         {PDFExportFormat::rtf, "rtf"},
         {PDFExportFormat::html, "html"}}};
};

namespace pdfExportFormat {

// The raw value, which is also the format's id.
inline QString rawValue(PDFExportFormat format) { return json::toRawQString(format); }
inline std::optional<PDFExportFormat> fromRaw(const QString& raw) {
    return json::fromRaw<PDFExportFormat>(raw.toStdString());
}
// "JPG", "PNG", "Word", "Texto", "RTF", "HTML".
QString title(PDFExportFormat format);
// "jpg", "png", "docx", "txt", "rtf", "html".
QString fileExtension(PDFExportFormat format);
// The picture formats: jpeg and png.
inline bool isImage(PDFExportFormat format) { return format == PDFExportFormat::jpeg || format == PDFExportFormat::png; }

}  // namespace pdfExportFormat
}  // namespace velto
