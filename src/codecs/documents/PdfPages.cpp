#include "PdfPages.h"

#include "PdfFiles.h"

#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <QFile>

#include <cmath>
#include <cstdio>
#include <set>

namespace velto::pdfcodec {

namespace {

std::optional<QString> text(QPDFObjectHandle value) {
    if (!value.isString()) return std::nullopt;
    return QString::fromStdString(value.getUTF8Value());
}

// "1.7" from the header of a file qpdf cannot open (a locked one); empty when there is none.
QString headerVersion(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QByteArray head = file.read(1024);
    const qsizetype at = head.indexOf("%PDF-");
    if (at < 0 || at + 8 > head.size()) return {};
    const QByteArray version = head.mid(at + 5, 3);
    if (!std::isdigit(static_cast<unsigned char>(version[0])) || version[1] != '.' ||
        !std::isdigit(static_cast<unsigned char>(version[2])))
        return {};
    return QString::fromLatin1(version);
}

// The highest version of the sources the output is made of, so that their features stay valid.
struct Version {
    std::string number = "1.3";
    int extension = 0;

    // "1.7" as (1, 7); read without the locale, which may use a decimal comma.
    static std::pair<int, int> parts(const std::string& v) {
        int major = 0, minor = 0;
        std::sscanf(v.c_str(), "%d.%d", &major, &minor);
        return {major, minor};
    }
    void raise(QPDF& pdf) {
        const std::string v = pdf.getPDFVersion();
        const int e = pdf.getExtensionLevel();
        if (parts(v) > parts(number) || (parts(v) == parts(number) && e > extension)) {
            number = v;
            extension = e;
        }
    }
    void apply(QPDFWriter& writer) const { writer.setMinimumPDFVersion(number, extension); }
};

bool isPage(int index, std::size_t count) { return index >= 0 && std::size_t(index) < count; }

// Writes copied pages: stream data goes out exactly as it came in.
bool writeCopies(QPDF& out, const QString& path, const Version& version) {
    return writeTo(out, path, [&](QPDFWriter& w) {
        w.setDecodeLevel(qpdf_dl_none);
        version.apply(w);
    });
}

}  // namespace

std::optional<PDFInfo> info(const QString& path) {
    Opened opened = openFile(path);
    PDFInfo result;
    if (opened.status == PdfOpenStatus::locked) {
        result.isEncrypted = true;
        result.isLocked = true;
        result.version = headerVersion(path);
        return result;
    }
    if (opened.status != PdfOpenStatus::ok) return std::nullopt;
    try {
        QPDF& pdf = *opened.pdf;
        QPDFObjectHandle meta = pdf.getTrailer().getKey("/Info");
        if (meta.isDictionary()) {
            result.title = text(meta.getKey("/Title"));
            result.author = text(meta.getKey("/Author"));
            result.creator = text(meta.getKey("/Creator"));
        }
        result.version = QString::fromStdString(pdf.getPDFVersion());
        result.isEncrypted = pdf.isEncrypted();
        auto pages = QPDFPageDocumentHelper(pdf).getAllPages();
        result.pageCount = int(pages.size());
        if (!pages.empty()) {
            QPDFObjectHandle box = pages.front().getMediaBox();
            if (box.isRectangle()) {
                const auto r = box.getArrayAsRectangle();
                result.pageSize = QSizeF(std::fabs(r.urx - r.llx), std::fabs(r.ury - r.lly));
            }
        }
    } catch (const std::exception&) {
        return std::nullopt;
    }
    return result;
}

std::optional<PdfCodecFailure> assemble(const QStringList& sources, const std::vector<PdfPageCopy>& copies,
                                        const PdfClaim& claim, const std::function<bool(int)>& beforeSource) {
    // The sources stay open until the output is written: copied pages read their streams from them.
    std::vector<std::unique_ptr<QPDF>> opened(sources.size());
    std::vector<std::vector<QPDFPageObjectHelper>> pagesOf(sources.size());
    int nextToOpen = 0;
    Version version;
    try {
        QPDF out;
        out.emptyPDF();
        QPDFPageDocumentHelper output(out);
        std::set<std::pair<int, QPDFObjGen>> used;
        int pageCount = 0;
        for (const PdfPageCopy& copy : copies) {
            if (copy.source < 0 || copy.source >= sources.size()) continue;
            // Sources open in their own order, each announced first.
            while (nextToOpen <= copy.source) {
                const int i = nextToOpen++;
                if (beforeSource && !beforeSource(i)) return PdfCodecFailure{PdfCodecFailure::Kind::stopped, i};
                Opened file = openFile(sources[i]);
                if (file.status == PdfOpenStatus::locked) return PdfCodecFailure{PdfCodecFailure::Kind::locked, i};
                if (file.status != PdfOpenStatus::ok) return PdfCodecFailure{PdfCodecFailure::Kind::unreadable, i};
                QPDFPageDocumentHelper pages(*file.pdf);
                pages.pushInheritedAttributesToPage();
                pagesOf[i] = pages.getAllPages();
                version.raise(*file.pdf);
                opened[i] = std::move(file.pdf);
            }
            auto& pages = pagesOf[copy.source];
            std::vector<int> indexes;
            if (copy.page < 0) {
                for (int p = 0; p < int(pages.size()); ++p) indexes.push_back(p);
            } else if (isPage(copy.page, pages.size())) {
                indexes.push_back(copy.page);
            }
            for (int p : indexes) {
                try {
                    QPDFPageObjectHelper page = pages[p];
                    const bool repeated = !used.insert({copy.source, page.getObjectHandle().getObjGen()}).second;
                    // A page object appears once in a page tree, and a turned page must not turn
                    // the other copies: both get a copy of their own.
                    if (repeated || copy.addDegrees) page = page.shallowCopyPage();
                    if (copy.addDegrees) {
                        QPDFObjectHandle rotate = page.getObjectHandle().getKey("/Rotate");
                        const int current = rotate.isInteger() ? rotate.getIntValueAsInt() : 0;
                        page.getObjectHandle().replaceKey(
                            "/Rotate", QPDFObjectHandle::newInteger(PdfRotation::add(current, *copy.addDegrees)));
                    }
                    output.addPage(page, false);
                    ++pageCount;
                } catch (const std::exception&) {
                    // A page that cannot be copied is left out.
                }
            }
        }
        if (pageCount == 0) return PdfCodecFailure{PdfCodecFailure::Kind::writeFailed, 0};
        const std::optional<QString> path = claim();
        if (!path) return PdfCodecFailure{PdfCodecFailure::Kind::writeFailed, 0};
        if (!writeCopies(out, *path, version)) return PdfCodecFailure{PdfCodecFailure::Kind::writeFailed, 0};
    } catch (const std::exception&) {
        return PdfCodecFailure{PdfCodecFailure::Kind::writeFailed, 0};
    }
    return std::nullopt;
}

std::optional<PdfCodecFailure> split(const QString& source, int perPart,
                                     const std::function<std::optional<QString>(int, int)>& claim,
                                     const std::function<bool(int, int)>& beforePart) {
    Opened file = openFile(source);
    if (file.status == PdfOpenStatus::locked) return PdfCodecFailure{PdfCodecFailure::Kind::locked, 0};
    if (file.status != PdfOpenStatus::ok) return PdfCodecFailure{PdfCodecFailure::Kind::unreadable, 0};
    QPDF& pdf = *file.pdf;
    try {
        QPDFPageDocumentHelper document(pdf);
        if (sharesResources(pdf)) {
            try {
                // Each page keeps only the resources its content names, so a part does not carry
                // every font and picture of the whole document.
                document.removeUnreferencedResources();
            } catch (const std::exception&) {
            }
        }
        document.pushInheritedAttributesToPage();
        const auto pages = document.getAllPages();
        const int count = int(pages.size());
        const int per = std::max(1, perPart);
        Version version;
        version.raise(pdf);
        for (int start = 0; start < count; start += per) {
            if (beforePart && !beforePart(start, count)) return PdfCodecFailure{PdfCodecFailure::Kind::stopped, 0};
            const int end = std::min(start + per, count);
            QPDF part;
            part.emptyPDF();
            QPDFPageDocumentHelper partPages(part);
            int copied = 0;
            for (int p = start; p < end; ++p) {
                try {
                    partPages.addPage(pages[p], false);
                    ++copied;
                } catch (const std::exception&) {
                }
            }
            if (copied == 0) continue;
            const std::optional<QString> path = claim(start, end);
            if (!path) return PdfCodecFailure{PdfCodecFailure::Kind::writeFailed, 0};
            if (!writeCopies(part, *path, version)) return PdfCodecFailure{PdfCodecFailure::Kind::writeFailed, 0};
        }
    } catch (const std::exception&) {
        return PdfCodecFailure{PdfCodecFailure::Kind::writeFailed, 0};
    }
    return std::nullopt;
}

}  // namespace velto::pdfcodec
