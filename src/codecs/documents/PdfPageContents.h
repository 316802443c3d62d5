#pragma once

#include "system/fileprocessing/DocumentCodecs.h"

namespace velto::pdfcodec {

std::vector<PdfPageContent> pageContents(const QString& source);

}  // namespace velto::pdfcodec
