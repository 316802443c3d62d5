#pragma once

#include "system/fileprocessing/DocumentCodecs.h"

#include <QString>

#include <memory>

namespace velto {

// A PDF that opened without a password: its path, its page count, and its pages for drawing and
// text, read through QtPdf once first asked for. Copies share the pages. One thread at a time.
class PDFDocument {
public:
    PDFDocument(QString path, int pageCount) : m_path(std::move(path)), m_pageCount(pageCount) {}

    const QString& path() const { return m_path; }
    int pageCount() const { return m_pageCount; }
    // None when the module or QtPdf cannot read the file.
    PdfView* view();

private:
    QString m_path;
    int m_pageCount = 0;
    struct Pages {
        bool tried = false;
        std::unique_ptr<PdfView> view;
    };
    std::shared_ptr<Pages> m_pages = std::make_shared<Pages>();
};

}  // namespace velto
