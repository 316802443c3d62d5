#include "system/fileprocessing/PDFDocument.h"

namespace velto {

PdfView* PDFDocument::view() {
    if (!m_pages->tried) {
        m_pages->tried = true;
        if (DocumentCodecs* codecs = DocumentCodecs::instance()) m_pages->view = codecs->view(m_path);
    }
    return m_pages->view.get();
}

}  // namespace velto
