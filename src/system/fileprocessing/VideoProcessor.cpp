#include "system/fileprocessing/VideoProcessor.h"

#include "core/files/FileNaming.h"
#include "core/files/JobProgress.h"
#include "core/files/OutputFile.h"
#include "core/persistence/OpenedFile.h"
#include "system/fileprocessing/CodecModule.h"
#include "system/fileprocessing/VideoTranscoder.h"

#include <QFile>

#include <cerrno>

namespace velto {

QString VideoError::description() const {
    switch (kind) {
    case Kind::failed: return message;
    case Kind::unsupported: return QStringLiteral("Este vídeo não pode ser convertido com a predefinição escolhida.");
    case Kind::cancelled: return {};
    }
    return {};
}

JobError VideoError::toJobError() const {
    return kind == Kind::cancelled ? JobError::cancelled() : JobError::failed(description());
}

QString VideoLosses::remark() const {
    QString text;
    if (endedEarly) text += QStringLiteral(" · o original termina antes do previsto");
    if (otherAudioTracks) text += QStringLiteral(" · só a primeira faixa de áudio");
    if (subtitles) text += QStringLiteral(" · legendas não incluídas");
    return text;
}

VideoLosses& VideoLosses::operator|=(const VideoLosses& other) {
    endedEarly = endedEarly || other.endedEarly;
    otherAudioTracks = otherAudioTracks || other.otherAudioTracks;
    subtitles = subtitles || other.subtitles;
    return *this;
}

namespace VideoProcessor {
namespace {

VideoTranscoder::Settings settingsOf(VideoPreset preset) {
    VideoTranscoder::Settings s;
    switch (preset) {
    case VideoPreset::hevc1080:
        s.videoEncoder = QStringLiteral("libx265");
        s.crf = 26;
        s.tagHvc1 = true;
        break;
    case VideoPreset::h264_1080:
        s.videoEncoder = QStringLiteral("libx264");
        s.crf = 21;
        break;
    case VideoPreset::h264_720:
        s.videoEncoder = QStringLiteral("libx264");
        s.boxLong = 1280;
        s.boxShort = 720;
        s.crf = 21;
        break;
    case VideoPreset::small:
        s.videoEncoder = QStringLiteral("libx264");
        s.boxLong = 960;
        s.boxShort = 540;
        s.crf = 28;
        s.audioBitRate = 96000;
        break;
    }
    return s;
}

// Why the source could not be opened, in the user's words: what it is when it is no regular file.
QString unreadableSource(const FileError& error, const QString& source) {
    const QString name = FileNaming::fileNameOf(source);
    switch (error.code) {
    case EINVAL:
    case EISDIR: return error.description;
    case ENOENT:
    case ENOTDIR: return QStringLiteral("O vídeo “%1” não foi encontrado.").arg(name);
    default: return QStringLiteral("Não foi possível ler o vídeo “%1”.").arg(name);
    }
}

}  // namespace

std::expected<VideoExport, VideoError> exportVideo(const QString& source, VideoPreset preset,
                                                   const std::optional<QString>& destination, JobProgress& progress) {
    // FFmpeg would open a pipe named like a movie and wait for a writer: it reads the file judged a
    // regular file. A source that cannot be read says why, never that the preset does not suit it.
    const auto file = OpenedFile::open(source);
    if (!file) return std::unexpected(VideoError::failed(unreadableSource(file.error(), source)));
    const auto loaded = VideoTranscoder::loaded();
    if (!loaded) return std::unexpected(VideoError::failed(loaded.error().description()));
    VideoTranscoder* transcoder = *loaded;

    QString output;
    std::optional<FileError> createError;
    VideoTranscoder::Callbacks callbacks;
    callbacks.createOutput = [&]() -> QString {
        auto created = OutputFile::create(
            FileNaming::output(source, destination, QStringLiteral("(convertido)"), QStringLiteral("mp4")));
        if (!created) {
            createError = created.error();
            return {};
        }
        output = *created;
        return output;
    };
    callbacks.progress = [&](double fraction) { progress.update(fraction); };
    callbacks.isCancelled = [&] { return progress.isCancelled(); };

    const VideoTranscoder::Result result = transcoder->transcode(file->path(), settingsOf(preset), callbacks);
    if (result.status == VideoTranscoder::Status::done && !output.isEmpty())
        return VideoExport{output, {result.endedEarly, result.otherAudioLeftOut, result.subtitlesLeftOut}};
    if (!output.isEmpty()) QFile::remove(output);
    switch (result.status) {
    case VideoTranscoder::Status::unsupported: return std::unexpected(VideoError::unsupported());
    case VideoTranscoder::Status::cancelled: return std::unexpected(VideoError::cancelled());
    default: break;
    }
    if (createError) return std::unexpected(VideoError::failed(createError->description));
    return std::unexpected(VideoError::failed(result.message.isEmpty() ? QStringLiteral("A conversão falhou.")
                                                                       : result.message));
}

}  // namespace VideoProcessor
}  // namespace velto
