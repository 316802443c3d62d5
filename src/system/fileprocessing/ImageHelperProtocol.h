#pragma once

// What the image helper (`velto-image`, src/codecs/imagejob) and the image engine that starts it
// (ImageProcessor) say to each other.
//
//   velto-image [--memory=<bytes>] [--cpu=<seconds>] [--read=<file>] [job options] -- <source>
//
// --read names the file the helper reads: the judged source handed to it open (a /proc/self/fd
// address); <source> then only names it (the output's name and folder come from it).
//
// Job options: --format=<raw value> --quality=<0…1> --percent=<p> --fit=<w>x<h> --stretch=<w>x<h>
// --strip --destination=<folder> --keep-name --compress (an absent one keeps its default).
//
// Standard output is a series of records, each ended by a NUL byte, fields separated by tabs,
// paths and names last:
//   created <path>                the output file exists from now on
//   metadata <why>                the next output lacks the metadata it was to keep, and why
//   done <0|1> <path>             written; 1 when only the first frame of a moving source was
//   failed <kind> <format> <name> the engine's error (ImageProcessorError's kind as a word)
//   webp                          the WebP encoder failed
//   file <description>            a file-system error, or another failure, in its own words
//   peak <bytes>                  the helper's peak resident size, always last
// Exit status 0 after done, 1 after a failure, 2 on wrong arguments; any other end (a signal above
// all) means the helper ran out of its limits, and an output it announced is the engine's to remove.

#include "system/fileprocessing/ImageProcessor.h"

#include <QByteArray>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace velto::ImageHelperProtocol {

inline constexpr int exitDone = 0;
inline constexpr int exitFailed = 1;
inline constexpr int exitUsage = 2;

// The job's arguments, after the limits; `readFrom` when given is --read's.
QStringList arguments(const QString& source, const ImageJobOptions& options, const QString& readFrom = {});

struct Request {
    QString source;
    ImageJobOptions options;
    std::optional<QString> readFrom;
};
// None when an argument is not one of the above.
std::optional<Request> parse(const QStringList& arguments);

QByteArray createdRecord(const QString& path);
QByteArray doneRecord(const ImageOutput& output);
QByteArray failedRecord(const ImageJobError& error);
QByteArray peakRecord(std::int64_t bytes);

// What a run's standard output said.
struct Report {
    std::optional<QString> created;
    std::optional<ImageOutput> done;
    std::optional<ImageJobError> failed;
    std::optional<std::int64_t> peak;
};
Report read(const QByteArray& output);

}  // namespace velto::ImageHelperProtocol
