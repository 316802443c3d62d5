#include "system/files/MoveProtocol.h"

#include "core/files/JobProgress.h"
#include "core/files/ShelfStore.h"
#include "core/support/Clock.h"

#include <atomic>

#include <QFile>
#include <QList>

namespace velto::MoveProtocol {

namespace {
std::atomic<JobProgress*> g_serving{nullptr};
std::atomic<bool> g_cancelled{false};

// Tabs and NULs never reach a record: a name holding one is written with a space.
QByteArray field(const QString& text) {
    QByteArray bytes = text.toUtf8();
    bytes.replace('\t', ' ').replace('\0', ' ');
    return bytes;
}
QByteArray pathField(const QString& path) { return QFile::encodeName(path); }
}  // namespace

QByteArray progressRecord(std::optional<double> fraction, const std::optional<QString>& detail) {
    return "progress\t" + (fraction ? QByteArray::number(*fraction, 'g', 6) : QByteArray()) + '\t' +
           (detail ? field(*detail) : QByteArray()) + '\0';
}

QByteArray moveRecord(qsizetype index, const std::expected<QString, FileError>& move) {
    if (move) return "moved\t" + QByteArray::number(index) + '\t' + pathField(*move) + '\0';
    return "failed\t" + QByteArray::number(index) + '\t' + QByteArray::number(move.error().code) + '\t' +
           field(move.error().path) + '\t' + field(move.error().description) + '\0';
}

std::optional<std::variant<Progress, Move>> read(QByteArrayView record) {
    const QList<QByteArray> fields = record.toByteArray().split('\t');
    if (fields.size() == 3 && fields[0] == "progress") {
        Progress progress;
        bool ok = false;
        const double fraction = fields[1].toDouble(&ok);
        if (ok) progress.fraction = fraction;
        if (!fields[2].isEmpty()) progress.detail = QString::fromUtf8(fields[2]);
        return progress;
    }
    bool ok = false;
    if (fields.size() == 3 && fields[0] == "moved") {
        const qsizetype index = fields[1].toLongLong(&ok);
        if (!ok || index < 0) return std::nullopt;
        return Move{index, QFile::decodeName(fields[2])};
    }
    if (fields.size() == 5 && fields[0] == "failed") {
        const qsizetype index = fields[1].toLongLong(&ok);
        bool known = false;
        const int code = fields[2].toInt(&known);
        if (!ok || !known || index < 0) return std::nullopt;
        return Move{index, std::unexpected(FileError{QString::fromUtf8(fields[4]), code, QString::fromUtf8(fields[3])})};
    }
    return std::nullopt;
}

int serve(const QString& folder, const QStringList& paths, const std::function<void(const QByteArray&)>& send) {
    JobProgress progress(Clock::system(), [&send](std::optional<double> fraction, std::optional<QString> detail) {
        send(progressRecord(fraction, detail));
    });
    g_serving = &progress;
    // A cancel that came before the work began.
    if (g_cancelled) progress.requestCancel();
    ShelfStore::moveInto(paths, folder, progress, [&send](qsizetype index, const auto& move) { send(moveRecord(index, move)); });
    g_serving = nullptr;
    return 0;
}

void cancelServing() {
    g_cancelled = true;
    if (JobProgress* progress = g_serving.load()) progress->requestCancel();
}

}  // namespace velto::MoveProtocol
