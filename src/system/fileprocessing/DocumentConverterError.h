#pragma once

#include "core/files/JobCenter.h"
#include "core/persistence/AtomicFile.h"
#include "platform/TextRecognizer.h"

#include <QString>

#include <variant>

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

// Why a conversion stopped: the converter's error, the text recogniser's, the file system's, or
// the job's cancel request.
class DocumentJobError {
public:
    struct Cancelled {
        bool operator==(const Cancelled&) const = default;
    };
    using Cause = std::variant<DocumentConverterError, TextRecognitionError, FileError, Cancelled>;

    template <class E>
        requires std::is_constructible_v<Cause, E>
    DocumentJobError(E cause) : m_cause(std::move(cause)) {}  // NOLINT(google-explicit-constructor)

    const Cause& cause() const { return m_cause; }
    template <class E>
    const E* as() const {
        return std::get_if<E>(&m_cause);
    }
    bool isCancelled() const { return std::holds_alternative<Cancelled>(m_cause); }
    bool is(DocumentConverterError::Kind kind) const {
        const auto* e = as<DocumentConverterError>();
        return e && e->kind == kind;
    }

    QString description() const;
    JobError toJobError() const;

private:
    Cause m_cause;
};

}  // namespace velto
