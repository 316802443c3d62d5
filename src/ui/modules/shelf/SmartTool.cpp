#include "ui/modules/shelf/SmartTool.h"

#include "core/files/FileCategory.h"
#include "core/files/FileLooks.h"
#include "system/fileprocessing/DocumentConverter.h"

#include <algorithm>
#include <set>

namespace velto::smartTool {

namespace {

struct Row {
    SmartTool tool;
    const char* raw;
    const char* title;
    const char* symbol;
};

// In declaration order.
constexpr std::array<Row, 24> kRows{{
    {SmartTool::convertImage, "convertImage", "Converter", "arrow.triangle.2.circlepath"},
    {SmartTool::resizeImage, "resizeImage", "Redimensionar", "arrow.up.left.and.arrow.down.right"},
    {SmartTool::compressImage, "compressImage", "Comprimir", "arrow.down.right.and.arrow.up.left"},
    {SmartTool::imagesToPDF, "imagesToPDF", "Criar PDF", "doc.richtext"},
    {SmartTool::ocr, "ocr", "Extrair texto", "text.viewfinder"},
    {SmartTool::editImage, "editImage", "Editar", "pencil.tip.crop.circle"},
    {SmartTool::compressPDF, "compressPDF", "Comprimir", "arrow.down.right.and.arrow.up.left"},
    {SmartTool::mergePDF, "mergePDF", "Combinar", "doc.on.doc"},
    {SmartTool::splitPDF, "splitPDF", "Dividir", "scissors"},
    {SmartTool::extractPages, "extractPages", "Extrair páginas", "doc.badge.plus"},
    {SmartTool::organizePDF, "organizePDF", "Reorganizar", "square.grid.3x3"},
    {SmartTool::pdfInfo, "pdfInfo", "Informações", "info.circle"},
    {SmartTool::convertPDF, "convertPDF", "Converter PDF", "arrow.left.arrow.right.square"},
    {SmartTool::documentToPDF, "documentToPDF", "Converter para PDF", "doc.richtext"},
    {SmartTool::extract, "extract", "Extrair", "archivebox"},
    {SmartTool::listArchive, "listArchive", "Ver conteúdo", "list.bullet"},
    {SmartTool::convertVideo, "convertVideo", "Converter vídeo", "film"},
    {SmartTool::zip, "zip", "Compactar ZIP", "doc.zipper"},
    {SmartTool::rename, "rename", "Renomear", "character.cursor.ibeam"},
    {SmartTool::batchRename, "batchRename", "Renomear em lote", "character.cursor.ibeam"},
    {SmartTool::organize, "organize", "Organizar por extensão", "folder.badge.gearshape"},
    {SmartTool::duplicate, "duplicate", "Duplicar", "plus.square.on.square"},
    {SmartTool::move, "move", "Mover para…", "folder"},
    {SmartTool::saveNote, "saveNote", "Salvar como nota", "note.text.badge.plus"},
}};

const Row& row(SmartTool tool) { return kRows[static_cast<size_t>(tool)]; }

using T = SmartTool;

}  // namespace

const std::array<SmartTool, 24>& allCases() {
    static const std::array<SmartTool, 24> all = [] {
        std::array<SmartTool, 24> out{};
        for (size_t i = 0; i < kRows.size(); ++i) out[i] = kRows[i].tool;
        return out;
    }();
    return all;
}

QString rawValue(SmartTool tool) { return QString::fromLatin1(row(tool).raw); }
QString title(SmartTool tool) { return QString::fromUtf8(row(tool).title); }
QString symbol(SmartTool tool) { return QString::fromLatin1(row(tool).symbol); }

std::optional<SmartTool> fromRawValue(const QString& raw) {
    for (const Row& r : kRows)
        if (raw == QLatin1String(r.raw)) return r.tool;
    return std::nullopt;
}

std::vector<SmartTool> primary(const std::vector<DroppedItem>& items) {
    std::vector<QString> files;
    for (const DroppedItem& item : items)
        if (auto url = item.fileURL()) files.push_back(url->toLocalFile());
    if (files.empty()) {
        const bool anyText = std::any_of(items.begin(), items.end(),
                                         [](const DroppedItem& i) { return i.kind() == DroppedItem::Kind::text; });
        return anyText ? std::vector<SmartTool>{T::saveNote} : std::vector<SmartTool>{};
    }
    if (files.size() < items.size()) return {};

    std::set<FileCategory> categories;
    // Whether it is a folder as the file looks know it: the file itself is never asked here.
    for (const QString& file : files) categories.insert(fileCategory(file, FileLooks::shared().look(file).isFolder()));
    const bool one = items.size() == 1;
    const auto only = [&](FileCategory c) { return categories.size() == 1 && *categories.begin() == c; };
    if (only(FileCategory::image)) {
        std::vector<SmartTool> tools{T::convertImage, T::resizeImage, T::compressImage, T::imagesToPDF, T::ocr};
        if (one) tools.push_back(T::editImage);
        return tools;
    }
    if (only(FileCategory::pdf)) {
        if (one) return {T::convertPDF, T::compressPDF, T::extractPages, T::splitPDF, T::organizePDF, T::pdfInfo};
        return {T::convertPDF, T::mergePDF, T::compressPDF, T::zip};
    }
    if (only(FileCategory::archive)) return one ? std::vector<SmartTool>{T::extract, T::listArchive} : std::vector<SmartTool>{T::extract};
    if (only(FileCategory::video)) return {T::convertVideo, T::zip};
    if (std::all_of(files.begin(), files.end(), [](const QString& f) { return DocumentConverter::isDocument(f); }))
        return {T::documentToPDF, T::zip};
    if (one) return {T::zip, T::rename, T::duplicate};
    return {T::zip, T::batchRename, T::organize};
}

std::vector<SmartTool> secondary(const std::vector<DroppedItem>& items, const std::vector<SmartTool>& excluding) {
    if (items.empty() || !std::all_of(items.begin(), items.end(), [](const DroppedItem& i) {
            return i.kind() == DroppedItem::Kind::file;
        }))
        return {};
    const std::vector<SmartTool> base = items.size() == 1
                                            ? std::vector<SmartTool>{T::rename, T::duplicate, T::move, T::zip}
                                            : std::vector<SmartTool>{T::batchRename, T::duplicate, T::move, T::zip, T::organize};
    std::vector<SmartTool> out;
    for (SmartTool tool : base)
        if (std::find(excluding.begin(), excluding.end(), tool) == excluding.end()) out.push_back(tool);
    return out;
}

}  // namespace velto::smartTool
