#pragma once

#include "core/persistence/AtomicFile.h"
#include "platform/TextRecognizer.h"
#include "system/fileprocessing/CodecModule.h"
#include "system/fileprocessing/EngineJobError.h"

#include <QString>


namespace velto {

// The document converter's own failures, with the texts the activity feed shows.
struct DocumentConverterError {
    enum class Kind {
        unreadable,  // name: the source's file name
        noText,
    };
    Kind kind = Kind::unreadable;
    QString name;

    static DocumentConverterError unreadable(QString fileName) { return {Kind::unreadable, std::move(fileName)}; }
    static DocumentConverterError noText() { return {Kind::noText, {}}; }

    // "Não foi possível abrir “carta.docx”.", "Não foi encontrado texto neste arquivo."
    QString description() const;
    bool operator==(const DocumentConverterError&) const = default;
};

// Why a conversion stopped: the converter's error, the text recogniser's, the file system's, the
// document module when it cannot be had, or the job's cancel request.
using DocumentJobError = EngineJobError<DocumentConverterError, TextRecognitionError, FileError, ModuleUnavailable>;

}  // namespace velto
