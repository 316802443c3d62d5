#pragma once

#include "core/actions/DroppedItem.h"

#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace velto {

// The 24 file tools the drop tray offers for dropped or shelved items, and which of them it offers
// for a drop. The tool forms receive the tool the user picks. A plain value.
enum class SmartTool {
    convertImage, resizeImage, compressImage, imagesToPDF, ocr, editImage,
    compressPDF, mergePDF, splitPDF, extractPages, organizePDF, pdfInfo, convertPDF,
    documentToPDF, extract, listArchive, convertVideo, zip, rename, batchRename, organize,
    duplicate, move, saveNote,
};

namespace smartTool {

// Every tool in declaration order.
const std::array<SmartTool, 24>& allCases();

// The case name ("convertImage"), which is also the tool's id.
QString rawValue(SmartTool tool);
// The tool of exactly that case name (case-sensitive, nothing trimmed); none otherwise.
std::optional<SmartTool> fromRawValue(const QString& raw);
QString title(SmartTool tool);
QString symbol(SmartTool tool);

// The tools offered first, decided by the categories of the dropped files: saveNote alone for
// texts without files, nothing for links only or a mix of files with links or texts.
std::vector<SmartTool> primary(const std::vector<DroppedItem>& items);
// General file handling after them, for drops of files only, without the tools in `excluding`.
std::vector<SmartTool> secondary(const std::vector<DroppedItem>& items, const std::vector<SmartTool>& excluding);

}  // namespace smartTool
}  // namespace velto
