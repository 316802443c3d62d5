#pragma once

#include "system/fileprocessing/DocumentCodecs.h"

#include <initializer_list>
#include <string>

namespace velto::pdfcodec {

std::optional<PdfCodecFailure> writeImagePages(const std::vector<PdfImagePage>& pages, const PdfClaim& claim,
                                               const QString& source, const PdfKeepGoing& keepGoing);

// "0.5 0 0 2 10 20": numbers of a content stream, never in the locale's notation.
std::string pdfNumbers(std::initializer_list<double> values);

}  // namespace velto::pdfcodec
