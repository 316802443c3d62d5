#include "PdfPictures.h"

#include "PdfFiles.h"
#include "PdfForms.h"

#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <QString>

#include <set>

namespace velto::pdfcodec {

namespace {

using Handle = QPDFObjectHandle;

Handle imageStream(QPDF& pdf, const QByteArray& data, bool jpeg, QSize size, const char* colourSpace) {
    Handle dict = Handle::newDictionary();
    dict.replaceKey("/Type", Handle::newName("/XObject"));
    dict.replaceKey("/Subtype", Handle::newName("/Image"));
    dict.replaceKey("/Width", Handle::newInteger(size.width()));
    dict.replaceKey("/Height", Handle::newInteger(size.height()));
    dict.replaceKey("/BitsPerComponent", Handle::newInteger(8));
    dict.replaceKey("/ColorSpace", Handle::newName(colourSpace));
    Handle stream = pdf.newStream();
    stream.replaceDict(dict);
    stream.replaceStreamData(data.toStdString(), Handle::newName(jpeg ? "/DCTDecode" : "/FlateDecode"),
                             Handle::newNull());
    return stream;
}

Handle pictureOf(QPDF& pdf, const PdfImagePage& page) {
    const bool jpeg = page.encoding == PdfImagePage::Encoding::jpeg;
    const char* space = page.components == 1 ? "/DeviceGray" : page.components == 4 ? "/DeviceCMYK" : "/DeviceRGB";
    Handle image = imageStream(pdf, page.data, jpeg, page.pixelSize, space);
    if (page.components == 4 && page.inverted) image.getDict().replaceKey("/Decode", Handle::parse("[1 0 1 0 1 0 1 0]"));
    if (!page.softMask.isEmpty())
        image.getDict().replaceKey("/SMask", imageStream(pdf, page.softMask, false, page.pixelSize, "/DeviceGray"));
    return image;
}

}  // namespace

std::string pdfNumbers(std::initializer_list<double> values) {
    QString text;
    for (double v : values) {
        if (!text.isEmpty()) text += QLatin1Char(' ');
        QString n = QString::number(v, 'f', 4);
        while (n.contains(QLatin1Char('.')) && (n.endsWith(QLatin1Char('0')) || n.endsWith(QLatin1Char('.')))) n.chop(1);
        text += n == QLatin1String("-0") ? QStringLiteral("0") : n;
    }
    return text.toStdString();
}

std::optional<PdfCodecFailure> writeImagePages(const std::vector<PdfImagePage>& pages, const PdfClaim& claim,
                                               const QString& source, const PdfKeepGoing& keepGoing) {
    using Kind = PdfCodecFailure::Kind;
    if (pages.empty()) return PdfCodecFailure{Kind::writeFailed, 0};
    // The source stays open until the output is written: kept pages read their streams from it.
    Opened original;
    std::vector<QPDFPageObjectHelper> originalPages;
    if (!source.isEmpty()) {
        original = openFile(source);
        if (original.status == PdfOpenStatus::locked) return PdfCodecFailure{Kind::locked, 0};
        if (original.status == PdfOpenStatus::pageless) return PdfCodecFailure{Kind::pageless, 0};
        if (original.status != PdfOpenStatus::ok) return PdfCodecFailure{Kind::unreadable, 0};
    }
    try {
        if (original.pdf) {
            QPDFPageDocumentHelper pagesOf(*original.pdf);
            pagesOf.pushInheritedAttributesToPage();
            originalPages = pagesOf.getAllPages();
        }
        QPDF out;
        out.emptyPDF();
        QPDFPageDocumentHelper document(out);
        std::set<QPDFObjGen> kept;
        FormCopy forms(out);
        for (const PdfImagePage& page : pages) {
            if (stopping(keepGoing)) return PdfCodecFailure{Kind::stopped, 0};
            if (page.keptPage >= 0) {
                if (std::size_t(page.keptPage) >= originalPages.size()) return PdfCodecFailure{Kind::writeFailed, 0};
                QPDFPageObjectHelper copy = originalPages[std::size_t(page.keptPage)];
                if (!kept.insert(copy.getObjectHandle().getObjGen()).second) copy = copy.shallowCopyPage();
                document.addPage(copy, false);
                forms.pageAdded(out.getAllPages().back(), copy, *original.pdf);
                continue;
            }
            const auto& m = page.placement;
            const std::string content = "q " + pdfNumbers({m[0], m[1], m[2], m[3], m[4], m[5]}) + " cm /Im0 Do Q\n";
            Handle xobjects = Handle::newDictionary();
            xobjects.replaceKey("/Im0", pictureOf(out, page));
            Handle resources = Handle::newDictionary();
            resources.replaceKey("/XObject", xobjects);
            Handle dict = Handle::newDictionary();
            dict.replaceKey("/Type", Handle::newName("/Page"));
            dict.replaceKey("/MediaBox",
                            Handle::parse("[0 0 " + pdfNumbers({page.pageSize.width(), page.pageSize.height()}) + "]"));
            dict.replaceKey("/Resources", resources);
            dict.replaceKey("/Contents", out.newStream(content));
            document.addPage(QPDFPageObjectHelper(out.makeIndirectObject(dict)), false);
        }
        forms.finish();
        const std::optional<QString> path = claim();
        if (!path) return PdfCodecFailure{Kind::writeFailed, 0};
        WriteOptions options;
        QPDF* from = original.pdf.get();
        // The pictures are stored as they came: already compressed.
        options.configure = [from](QPDFWriter& w) {
            w.setDecodeLevel(qpdf_dl_none);
            if (from && from->isEncrypted()) w.copyEncryptionParameters(*from);
        };
        options.keepGoing = keepGoing;
        if (from) options.sources = {from};
        options.pages = int(pages.size());
        return writeTo(out, *path, options);
    } catch (const std::exception&) {
        return PdfCodecFailure{Kind::writeFailed, 0};
    }
}

}  // namespace velto::pdfcodec
