#pragma once

#include "system/fileprocessing/DocumentCodecs.h"

namespace velto::pdfcodec {

std::optional<PDFInfo> info(const QString& path);

std::optional<PdfCodecFailure> assemble(const QStringList& sources, const std::vector<PdfPageCopy>& copies,
                                        const PdfClaim& claim, const std::function<bool(int)>& beforeSource,
                                        const PdfKeepGoing& keepGoing, PdfWriteReport* report);

std::optional<PdfCodecFailure> split(const QString& source, int perPart,
                                     const std::function<std::optional<QString>(int, int)>& claim,
                                     const std::function<bool(int, int)>& beforePart, const PdfKeepGoing& keepGoing,
                                     PdfWriteReport* report);

}  // namespace velto::pdfcodec
