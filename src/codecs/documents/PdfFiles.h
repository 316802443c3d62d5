#pragma once

#include "system/fileprocessing/DocumentCodecs.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace velto::pdfcodec {

// A file opened with qpdf, or why it could not be.
struct Opened {
    std::unique_ptr<QPDF> pdf;
    PdfOpenStatus status = PdfOpenStatus::unreadable;
};

// How qpdf reads the file: object by object as needed (for a look at a few objects), or read
// whole first (up to a size) for work that copies every page, where qpdf's seek for each object
// costs more than the reading.
enum class Reading { asNeeded, whole };
// The largest file read whole; it stays in memory until its outputs are written.
inline constexpr std::int64_t kMaxWholeRead = 64 << 20;

// Opens without a password; warnings about repaired damage are not printed (they are kept for
// the write). A damaged page tree is rebuilt from the page objects the file holds; a file whose
// pages cannot be found at all is pageless (and still given, for its other facts).
Opened openFile(const QString& path, Reading reading = Reading::asNeeded);

// How an output is written.
struct WriteOptions {
    // Sets the writer's options.
    std::function<void(QPDFWriter&)> configure;
    // Asked as the writer goes; false abandons the write (stopped).
    PdfKeepGoing keepGoing;
    // The files the output is made of: when any of them needed repairs, the written file is read
    // back and kept only when it opens cleanly with `pages` pages; their warnings go to `report`.
    std::vector<QPDF*> sources;
    int pages = -1;
    PdfWriteReport* report = nullptr;
};

// Writes `pdf` into the existing file `path` through a descriptor opened without following links.
// A source too damaged to be written again (or whose output does not read back) is `damaged`.
std::optional<PdfCodecFailure> writeTo(QPDF& pdf, const QString& path, const WriteOptions& options = {});

// Whether the caller wants to stop; an absent hook never does.
inline bool stopping(const PdfKeepGoing& keepGoing) { return keepGoing && !keepGoing(); }

// The pages share resource or picture dictionaries (a whole document's images behind every page),
// so a part copied out would carry them all.
bool sharesResources(QPDF& pdf);

}  // namespace velto::pdfcodec
