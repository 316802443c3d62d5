#pragma once

#include "system/fileprocessing/DocumentCodecs.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>

#include <QString>

#include <functional>
#include <memory>

namespace velto::pdfcodec {

// A file opened with qpdf, or why it could not be.
struct Opened {
    std::unique_ptr<QPDF> pdf;
    PdfOpenStatus status = PdfOpenStatus::unreadable;
};

// Opens without a password; warnings about repaired damage are not printed.
Opened openFile(const QString& path);

// Writes `pdf` into the existing file `path` through a descriptor opened without following links;
// `configure` sets the writer's options. False on any failure.
bool writeTo(QPDF& pdf, const QString& path, const std::function<void(QPDFWriter&)>& configure = {});

// The pages share resource or picture dictionaries (a whole document's images behind every page),
// so a part copied out would carry them all.
bool sharesResources(QPDF& pdf);

}  // namespace velto::pdfcodec
