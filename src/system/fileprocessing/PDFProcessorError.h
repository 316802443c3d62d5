#pragma once

#include "core/persistence/AtomicFile.h"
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
        notSmaller,   // original, result: byte counts
        writeFailed,
    };
    Kind kind = Kind::unreadable;
    QString name;
    std::int64_t original = 0;
    std::int64_t result = 0;

    static PDFProcessorError unreadable(QString fileName) { return {Kind::unreadable, std::move(fileName)}; }
    static PDFProcessorError locked(QString fileName) { return {Kind::locked, std::move(fileName)}; }
    static PDFProcessorError notSmaller(std::int64_t original, std::int64_t result) {
        return {Kind::notSmaller, {}, original, result};
    }
    static PDFProcessorError writeFailed() { return {Kind::writeFailed, {}, 0, 0}; }

    // "Não foi possível abrir “a.pdf” como PDF.", "“a.pdf” está protegido por senha.",
    // "Este PDF já está no menor tamanho com texto selecionável (1,2 MB → 1,3 MB). Tente “Máxima”;
    // o original foi mantido.", "Não foi possível gravar o PDF."
    QString description() const;
    bool operator==(const PDFProcessorError&) const = default;
};

// Why a PDF operation stopped: the engine's error, the image engine's (a picture that cannot be
// read), the file system's, or the job's cancel request.
using PDFJobError = EngineJobError<PDFProcessorError, ImageProcessorError, FileError>;

}  // namespace velto
