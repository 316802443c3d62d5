#pragma once

#include "core/persistence/AtomicFile.h"
#include "system/fileprocessing/CodecModule.h"
#include "system/fileprocessing/EngineJobError.h"
#include "system/fileprocessing/ImageProcessorError.h"

#include <QString>

#include <cstdint>

namespace velto {

// The PDF engine's own failures; the description is the text the activity feed shows as a failed
// job's detail.
struct PDFProcessorError {
    enum class Kind {
        unreadable,   // name: the file name
        locked,       // name: the file name
        notSmaller,   // original, result: byte counts; strongest: at the strongest level
        writeFailed,
        pageless,     // name: the file name of a damaged PDF whose pages cannot be read
        damaged,      // a PDF too damaged to be written again
        contentLost,  // every way to compress would have lost what a page shows
        tooSlow,      // the run went past its time
    };
    Kind kind = Kind::unreadable;
    QString name;
    std::int64_t original = 0;
    std::int64_t result = 0;
    bool strongest = false;

    static PDFProcessorError unreadable(QString fileName) { return {Kind::unreadable, std::move(fileName)}; }
    static PDFProcessorError locked(QString fileName) { return {Kind::locked, std::move(fileName)}; }
    static PDFProcessorError notSmaller(std::int64_t original, std::int64_t result, bool strongest = false) {
        return {Kind::notSmaller, {}, original, result, strongest};
    }
    static PDFProcessorError writeFailed() { return {Kind::writeFailed, {}, 0, 0}; }
    static PDFProcessorError pageless(QString fileName) { return {Kind::pageless, std::move(fileName)}; }
    static PDFProcessorError damaged() { return {Kind::damaged, {}, 0, 0}; }
    static PDFProcessorError contentLost() { return {Kind::contentLost, {}, 0, 0}; }
    static PDFProcessorError tooSlow() { return {Kind::tooSlow, {}, 0, 0}; }

    // "Não foi possível abrir “a.pdf” como PDF.", "“a.pdf” está protegido por senha.",
    // "Este PDF já está no menor tamanho com texto selecionável (1,2 MB → 1,3 MB). Tente “Máxima”;
    // o original foi mantido." (at the strongest level: "Este PDF já está no menor tamanho que esta
    // ferramenta consegue (…); o original foi mantido."), "Não foi possível gravar o PDF.",
    // "Não foi possível ler as páginas de “a.pdf”.", "O PDF está danificado e não pôde ser
    // regravado.", "Não foi possível comprimir sem perder o conteúdo.", "O PDF demorou demais para
    // ser processado."
    QString description() const;
    bool operator==(const PDFProcessorError&) const = default;
};

// Why a PDF operation stopped: the engine's error, the image engine's (a picture that cannot be
// read), the file system's, a module or helper it needs that cannot be had, or the job's cancel
// request.
using PDFJobError = EngineJobError<PDFProcessorError, ImageProcessorError, FileError, ModuleUnavailable>;

}  // namespace velto
