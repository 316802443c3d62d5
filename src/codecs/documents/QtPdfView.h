#pragma once

#include "system/fileprocessing/DocumentCodecs.h"

namespace velto::pdfcodec {

// None when QtPdf cannot open the file or it needs a password.
std::unique_ptr<PdfView> openView(const QString& path);

}  // namespace velto::pdfcodec
