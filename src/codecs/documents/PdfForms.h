#pragma once

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFAcroFormDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <map>
#include <memory>

namespace velto::pdfcodec {

// Carries the interactive form of copied pages into an output, as qpdf's own page selection does:
// each copied page gets private copies of its annotations, its fields join the output's form
// (renamed where a name is taken), and the form's resources and default appearance come along.
// Sources without a form cost one look at their catalog.
class FormCopy {
public:
    explicit FormCopy(QPDF& out) : m_out(out) {}

    // `added` is the output's copy of `page`, which belongs to `from`.
    void pageAdded(QPDFObjectHandle added, QPDFPageObjectHelper page, QPDF& from);
    // Once every page is in: the output asks viewers to draw fields when any source did.
    void finish();

private:
    QPDFAcroFormDocumentHelper* formsOf(QPDF& from);

    QPDF& m_out;
    std::unique_ptr<QPDFAcroFormDocumentHelper> m_outForms;
    std::map<QPDF*, std::unique_ptr<QPDFAcroFormDocumentHelper>> m_sources;
    bool m_needAppearances = false;
};

}  // namespace velto::pdfcodec
