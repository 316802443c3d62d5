#include "PdfForms.h"

namespace velto::pdfcodec {

void FormCopy::pageAdded(QPDFObjectHandle added, QPDFPageObjectHelper page, QPDF& from) {
    QPDFAcroFormDocumentHelper* forms = formsOf(from);
    if (!forms) return;
    if (!m_outForms) m_outForms = std::make_unique<QPDFAcroFormDocumentHelper>(m_out);
    m_outForms->fixCopiedAnnotations(added, page.getObjectHandle(), *forms);
    if (forms->getNeedAppearances()) m_needAppearances = true;
}

void FormCopy::finish() {
    if (m_outForms && m_needAppearances) m_outForms->setNeedAppearances(true);
}

QPDFAcroFormDocumentHelper* FormCopy::formsOf(QPDF& from) {
    auto found = m_sources.find(&from);
    if (found == m_sources.end()) {
        std::unique_ptr<QPDFAcroFormDocumentHelper> forms;
        if (from.getRoot().getKey("/AcroForm").isDictionary()) {
            forms = std::make_unique<QPDFAcroFormDocumentHelper>(from);
            if (!forms->hasAcroForm()) forms.reset();
        }
        found = m_sources.emplace(&from, std::move(forms)).first;
    }
    return found->second.get();
}

}  // namespace velto::pdfcodec
