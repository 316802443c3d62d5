#pragma once

#include "core/files/JobCenter.h"
#include "core/persistence/AtomicFile.h"
#include "system/fileprocessing/CodecModule.h"

#include <QString>

#include <variant>

namespace velto {

// The image engine's own failures; each carries one name and its description is the text the
// activity feed shows as a failed job's detail.
struct ImageProcessorError {
    enum class Kind {
        unreadable,         // name: the source's file name
        unsupportedFormat,  // name: the output format's title
        writeFailed,        // name: the output's file name, or "imagem" when no bitmap could be made
        notSmaller,         // name: the source's file name
        tooLarge,           // name: the source's file name; format: the output format's title, or empty
                            // when the conversion as a whole outgrew what one may hold
    };
    Kind kind = Kind::unreadable;
    QString name;
    QString format;

    static ImageProcessorError unreadable(QString fileName) { return {Kind::unreadable, std::move(fileName), {}}; }
    static ImageProcessorError unsupportedFormat(QString title) { return {Kind::unsupportedFormat, std::move(title), {}}; }
    static ImageProcessorError writeFailed(QString fileName) { return {Kind::writeFailed, std::move(fileName), {}}; }
    static ImageProcessorError notSmaller(QString fileName) { return {Kind::notSmaller, std::move(fileName), {}}; }
    static ImageProcessorError tooLarge(QString fileName, QString title = {}) {
        return {Kind::tooLarge, std::move(fileName), std::move(title)};
    }

    QString description() const;
    bool operator==(const ImageProcessorError&) const = default;
};

// The WebP encoder's one failure: "Não foi possível codificar a imagem em WebP.".
enum class WebPEncodeError { failed };
QString description(WebPEncodeError error);

// Why an image operation stopped: the engine's error, the WebP encoder's, the file system's
// (writing WebP bytes), a module or helper it needs that cannot be had, or the job's cancel
// request.
class ImageJobError {
public:
    struct Cancelled {
        bool operator==(const Cancelled&) const = default;
    };
    using Cause = std::variant<ImageProcessorError, WebPEncodeError, FileError, ModuleUnavailable, Cancelled>;

    template <class E>
        requires std::is_constructible_v<Cause, E>
    ImageJobError(E cause) : m_cause(std::move(cause)) {}  // NOLINT(google-explicit-constructor)

    const Cause& cause() const { return m_cause; }
    template <class E>
    const E* as() const {
        return std::get_if<E>(&m_cause);
    }
    bool isCancelled() const { return std::holds_alternative<Cancelled>(m_cause); }
    // The engine's error of that kind, if it is one.
    bool is(ImageProcessorError::Kind kind) const {
        const auto* e = as<ImageProcessorError>();
        return e && e->kind == kind;
    }

    QString description() const;
    // What a job's work returns: cancelled, or failed with the description.
    JobError toJobError() const;

private:
    Cause m_cause;
};

}  // namespace velto
