#include "system/fileprocessing/ImageHelperProtocol.h"

#include <array>
#include <utility>

namespace velto::ImageHelperProtocol {

namespace {

const std::array<std::pair<ImageProcessorError::Kind, const char*>, 5> kKinds{{
    {ImageProcessorError::Kind::unreadable, "unreadable"},
    {ImageProcessorError::Kind::unsupportedFormat, "unsupportedFormat"},
    {ImageProcessorError::Kind::writeFailed, "writeFailed"},
    {ImageProcessorError::Kind::notSmaller, "notSmaller"},
    {ImageProcessorError::Kind::tooLarge, "tooLarge"},
}};

QByteArray record(std::initializer_list<QByteArray> fields) {
    QByteArray out;
    for (const QByteArray& field : fields) {
        if (!out.isEmpty()) out += '\t';
        out += field;
    }
    return out + '\0';
}

std::optional<QSize> box(const QString& text) {
    const QStringList sides = text.split(QLatin1Char('x'));
    bool w = false, h = false;
    if (sides.size() != 2) return std::nullopt;
    const QSize size(sides[0].toInt(&w), sides[1].toInt(&h));
    if (!w || !h) return std::nullopt;
    return size;
}

}  // namespace

QStringList arguments(const QString& source, const ImageJobOptions& options, const QString& readFrom) {
    QStringList out;
    if (!readFrom.isEmpty()) out << QStringLiteral("--read=") + readFrom;
    if (options.format) out << QStringLiteral("--format=") + rawValue(*options.format);
    out << QStringLiteral("--quality=") + QString::number(options.quality, 'g', 17);
    if (const auto* p = std::get_if<ImageJobOptions::Percent>(&options.resize))
        out << QStringLiteral("--percent=") + QString::number(p->value, 'g', 17);
    if (const auto* f = std::get_if<ImageJobOptions::Fit>(&options.resize))
        out << (f->keepAspect ? QStringLiteral("--fit=") : QStringLiteral("--stretch=")) +
                   QStringLiteral("%1x%2").arg(f->width).arg(f->height);
    if (options.stripMetadata) out << QStringLiteral("--strip");
    if (options.destination) out << QStringLiteral("--destination=") + *options.destination;
    if (options.keepName) out << QStringLiteral("--keep-name");
    if (options.compress) out << QStringLiteral("--compress");
    return out << QStringLiteral("--") << source;
}

std::optional<Request> parse(const QStringList& arguments) {
    Request request;
    ImageJobOptions& o = request.options;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        if (a == QStringLiteral("--")) {
            if (i + 2 != arguments.size()) return std::nullopt;
            request.source = arguments[i + 1];
            return request;
        }
        const qsizetype equals = a.indexOf(QLatin1Char('='));
        const QString key = equals < 0 ? a : a.left(equals);
        const QString value = equals < 0 ? QString() : a.mid(equals + 1);
        bool ok = true;
        if (key == QStringLiteral("--format")) {
            o.format = imageFormat(value);
            ok = o.format.has_value();
        } else if (key == QStringLiteral("--quality")) {
            o.quality = value.toDouble(&ok);
        } else if (key == QStringLiteral("--percent")) {
            o.resize = ImageJobOptions::Percent{value.toDouble(&ok)};
        } else if (key == QStringLiteral("--fit") || key == QStringLiteral("--stretch")) {
            const auto size = box(value);
            ok = size.has_value();
            if (size) o.resize = ImageJobOptions::Fit{size->width(), size->height(), key == QStringLiteral("--fit")};
        } else if (a == QStringLiteral("--strip")) {
            o.stripMetadata = true;
        } else if (key == QStringLiteral("--read")) {
            request.readFrom = value;
            ok = !value.isEmpty();
        } else if (key == QStringLiteral("--destination")) {
            o.destination = value;
        } else if (a == QStringLiteral("--keep-name")) {
            o.keepName = true;
        } else if (a == QStringLiteral("--compress")) {
            o.compress = true;
        } else {
            ok = false;
        }
        if (!ok) return std::nullopt;
    }
    return std::nullopt;  // no source
}

QByteArray createdRecord(const QString& path) { return record({"created", path.toUtf8()}); }

QByteArray doneRecord(const ImageOutput& output) {
    const QByteArray done = record({"done", output.firstFrameOnly ? "1" : "0", output.path.toUtf8()});
    return output.metadataLost.isEmpty() ? done : record({"metadata", output.metadataLost.toUtf8()}) + done;
}

QByteArray failedRecord(const ImageJobError& error) {
    if (const auto* e = error.as<ImageProcessorError>()) {
        for (const auto& [kind, word] : kKinds)
            if (kind == e->kind) return record({"failed", word, e->format.toUtf8(), e->name.toUtf8()});
    }
    if (error.as<WebPEncodeError>()) return record({"webp"});
    return record({"file", error.description().toUtf8()});
}

QByteArray peakRecord(std::int64_t bytes) { return record({"peak", QByteArray::number(qint64(bytes))}); }

Report read(const QByteArray& output) {
    Report report;
    QString metadataLost;  // said before the output it belongs to
    for (const QByteArray& line : output.split('\0')) {
        const qsizetype tab = line.indexOf('\t');
        const QByteArray kind = tab < 0 ? line : line.left(tab);
        const QByteArray rest = tab < 0 ? QByteArray() : line.mid(tab + 1);
        if (kind == "created") {
            report.created = QString::fromUtf8(rest);
        } else if (kind == "metadata") {
            metadataLost = QString::fromUtf8(rest);
        } else if (kind == "done" && rest.size() >= 2) {
            report.done = ImageOutput{QString::fromUtf8(rest.mid(2)), rest.startsWith('1'), metadataLost};
        } else if (kind == "failed") {
            const QList<QByteArray> fields = rest.split('\t');
            if (fields.size() < 3) continue;
            for (const auto& [k, word] : kKinds)
                if (fields[0] == word) {
                    ImageProcessorError error{k, QString::fromUtf8(rest.mid(fields[0].size() + fields[1].size() + 2)),
                                              QString::fromUtf8(fields[1])};
                    report.failed = ImageJobError(error);
                }
        } else if (kind == "webp") {
            report.failed = ImageJobError(WebPEncodeError::failed);
        } else if (kind == "file") {
            report.failed = ImageJobError(FileError{QString::fromUtf8(rest), 0, {}});
        } else if (kind == "peak") {
            bool ok = false;
            const qint64 bytes = rest.toLongLong(&ok);
            if (ok) report.peak = bytes;
        }
    }
    return report;
}

}  // namespace velto::ImageHelperProtocol
