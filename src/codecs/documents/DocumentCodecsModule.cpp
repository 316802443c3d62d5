// The module "velto-documents": qpdf, QtPdf and libarchive behind the DocumentCodecs interface.

#include "PdfFiles.h"
#include "PdfImageReduction.h"
#include "PdfPageContents.h"
#include "PdfPages.h"
#include "PdfPictures.h"
#include "QtPdfView.h"
#include "ZipPackages.h"

namespace velto {

namespace {

class ModuleCodecs final : public DocumentCodecs {
public:
    PdfOpened open(const QString& path) override {
        pdfcodec::Opened opened = pdfcodec::openFile(path);
        PdfOpened result{opened.status, 0};
        if (opened.pdf && opened.status == PdfOpenStatus::ok) {
            try {
                result.pageCount = int(opened.pdf->getAllPages().size());
            } catch (const std::exception&) {
                result.status = PdfOpenStatus::unreadable;
            }
        }
        return result;
    }
    std::optional<PDFInfo> info(const QString& path) override { return pdfcodec::info(path); }
    std::optional<PdfCodecFailure> assemble(const QStringList& sources, const std::vector<PdfPageCopy>& copies,
                                            const PdfClaim& claim, const std::function<bool(int)>& beforeSource,
                                            const PdfKeepGoing& keepGoing, PdfWriteReport* report) override {
        return pdfcodec::assemble(sources, copies, claim, beforeSource, keepGoing, report);
    }
    std::optional<PdfCodecFailure> split(const QString& source, int perPart,
                                         const std::function<std::optional<QString>(int, int)>& claim,
                                         const std::function<bool(int, int)>& beforePart,
                                         const PdfKeepGoing& keepGoing, PdfWriteReport* report) override {
        return pdfcodec::split(source, perPart, claim, beforePart, keepGoing, report);
    }
    std::optional<PdfCodecFailure> writeImagePages(const std::vector<PdfImagePage>& pages, const PdfClaim& claim,
                                                   const QString& source, const PdfKeepGoing& keepGoing) override {
        return pdfcodec::writeImagePages(pages, claim, source, keepGoing);
    }
    std::optional<PdfCodecFailure> rewrite(const QString& source, const PdfReduction& reduction, const QString& output,
                                           const PdfKeepGoing& keepGoing, PdfWriteReport* report) override {
        return pdfcodec::rewrite(source, reduction, output, keepGoing, report);
    }
    std::vector<PdfPageContent> pageContents(const QString& source) override { return pdfcodec::pageContents(source); }
    std::unique_ptr<PdfView> view(const QString& path) override { return pdfcodec::openView(path); }
    std::optional<QByteArray> zipMember(const QString& zip, const QString& member, qint64 maxBytes) override {
        return pdfcodec::zipMember(zip, member, maxBytes);
    }
    bool writeZip(const QString& output, const std::vector<std::pair<QString, QByteArray>>& members) override {
        return pdfcodec::writeZip(output, members);
    }
};

}  // namespace
}  // namespace velto

extern "C" __attribute__((visibility("default"))) velto::DocumentCodecs* velto_document_codecs() {
    static velto::ModuleCodecs codecs;
    return &codecs;
}
