#include "PdfPages.h"

#include "PdfFiles.h"
#include "PdfForms.h"

#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <cstdio>
#include <map>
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

// The sources' encryption, when there is one for the output to keep: every source encrypted
// alike. `dropped` tells that some were encrypted but not all alike.
struct Encryption {
    QPDF* from = nullptr;
    bool dropped = false;

    static Encryption of(const std::vector<QPDF*>& sources) {
        Encryption result;
        std::optional<std::string> shared;
        bool anyPlain = false, differ = false;
        for (QPDF* source : sources) {
            if (!source) continue;
            if (!source->isEncrypted()) {
                anyPlain = true;
                continue;
            }
            const std::string dict = source->getTrailer().getKey("/Encrypt").unparseResolved();
            if (!shared) {
                shared = dict;
                result.from = source;
            } else if (*shared != dict) {
                differ = true;
            }
        }
        if (shared && (anyPlain || differ)) {
            result.from = nullptr;
            result.dropped = true;
        }
        return result;
    }
};

// Writes copied pages: stream data goes out exactly as it came in.
std::optional<PdfCodecFailure> writeCopies(QPDF& out, const QString& path, const Version& version,
                                           const std::vector<QPDF*>& sources, int pages, const PdfKeepGoing& keepGoing,
                                           PdfWriteReport* report) {
    const Encryption encryption = Encryption::of(sources);
    if (report && encryption.dropped) report->encryptionDropped = true;
    WriteOptions options;
    options.configure = [&](QPDFWriter& w) {
        w.setDecodeLevel(qpdf_dl_none);
        version.apply(w);
        if (encryption.from) w.copyEncryptionParameters(*encryption.from);
    };
    options.keepGoing = keepGoing;
    options.sources = sources;
    options.pages = pages;
    options.report = report;
    return writeTo(out, path, options);
}

// A rectangle with an area, as viewers accept a page box.
std::optional<QSizeF> boxSize(QPDFObjectHandle box) {
    if (!box.isRectangle()) return std::nullopt;
    const auto r = box.getArrayAsRectangle();
    const QSizeF size(std::fabs(r.urx - r.llx), std::fabs(r.ury - r.lly));
    if (!(size.width() > 0) || !(size.height() > 0)) return std::nullopt;
    return size;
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
    if (opened.status != PdfOpenStatus::ok && opened.status != PdfOpenStatus::pageless) return std::nullopt;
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
        std::vector<QPDFPageObjectHelper> pages;
        if (opened.status == PdfOpenStatus::ok) pages = QPDFPageDocumentHelper(pdf).getAllPages();
        result.pageCount = int(pages.size());
        if (!pages.empty()) {
            // An unusable media box falls back, as viewers do, to the crop box, then US Letter.
            QPDFPageObjectHelper& first = pages.front();
            result.pageSize = boxSize(first.getAttribute("/MediaBox", false));
            if (!result.pageSize) result.pageSize = boxSize(first.getAttribute("/CropBox", false));
            if (!result.pageSize) result.pageSize = QSizeF(612, 792);
        }
    } catch (const std::exception&) {
        return std::nullopt;
    }
    return result;
}

std::optional<PdfCodecFailure> assemble(const QStringList& sources, const std::vector<PdfPageCopy>& copies,
                                        const PdfClaim& claim, const std::function<bool(int)>& beforeSource,
                                        const PdfKeepGoing& keepGoing, PdfWriteReport* report) {
    using Kind = PdfCodecFailure::Kind;
    // The sources stay open until the output is written: copied pages read their streams from them.
    std::vector<std::unique_ptr<QPDF>> opened(sources.size());
    std::vector<std::vector<QPDFPageObjectHelper>> pagesOf(sources.size());
    int nextToOpen = 0;
    std::int64_t wholeAllowance = kMaxWholeRead;
    Version version;
    try {
        QPDF out;
        out.emptyPDF();
        QPDFPageDocumentHelper output(out);
        FormCopy forms(out);
        std::set<std::pair<int, QPDFObjGen>> used;
        int pageCount = 0;
        for (const PdfPageCopy& copy : copies) {
            if (copy.source < 0 || copy.source >= sources.size()) continue;
            // Sources open in their own order, each announced first.
            while (nextToOpen <= copy.source) {
                const int i = nextToOpen++;
                if (beforeSource && !beforeSource(i)) return PdfCodecFailure{Kind::stopped, i};
                // The sources read whole share one allowance: a merge of many large files reads
                // the rest from disk.
                const std::int64_t size = QFileInfo(sources[i]).size();
                const bool whole = size <= wholeAllowance;
                if (whole) wholeAllowance -= size;
                Opened file = openFile(sources[i], whole ? Reading::whole : Reading::asNeeded);
                if (file.status == PdfOpenStatus::locked) return PdfCodecFailure{Kind::locked, i};
                if (file.status == PdfOpenStatus::pageless) return PdfCodecFailure{Kind::pageless, i};
                if (file.status != PdfOpenStatus::ok) return PdfCodecFailure{Kind::unreadable, i};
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
                if (stopping(keepGoing)) return PdfCodecFailure{Kind::stopped, copy.source};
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
                    forms.pageAdded(out.getAllPages().back(), page, *opened[copy.source]);
                } catch (const std::exception&) {
                    // A page that cannot be copied is left out; its form fields with it.
                }
            }
        }
        if (pageCount == 0) return PdfCodecFailure{Kind::writeFailed, 0};
        forms.finish();
        const std::optional<QString> path = claim();
        if (!path) return PdfCodecFailure{Kind::writeFailed, 0};
        std::vector<QPDF*> openSources;
        for (auto& source : opened)
            if (source) openSources.push_back(source.get());
        if (auto failure = writeCopies(out, *path, version, openSources, pageCount, keepGoing, report)) return failure;
    } catch (const std::exception&) {
        return PdfCodecFailure{Kind::writeFailed, 0};
    }
    return std::nullopt;
}

std::optional<PdfCodecFailure> split(const QString& source, int perPart,
                                     const std::function<std::optional<QString>(int, int)>& claim,
                                     const std::function<bool(int, int)>& beforePart, const PdfKeepGoing& keepGoing,
                                     PdfWriteReport* report) {
    using Kind = PdfCodecFailure::Kind;
    Opened file = openFile(source, Reading::whole);
    if (file.status == PdfOpenStatus::locked) return PdfCodecFailure{Kind::locked, 0};
    if (file.status == PdfOpenStatus::pageless) return PdfCodecFailure{Kind::pageless, 0};
    if (file.status != PdfOpenStatus::ok) return PdfCodecFailure{Kind::unreadable, 0};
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
            if (beforePart && !beforePart(start, count)) return PdfCodecFailure{Kind::stopped, 0};
            if (stopping(keepGoing)) return PdfCodecFailure{Kind::stopped, 0};
            const int end = std::min(start + per, count);
            QPDF part;
            part.emptyPDF();
            QPDFPageDocumentHelper partPages(part);
            FormCopy forms(part);
            int copied = 0;
            for (int p = start; p < end; ++p) {
                try {
                    partPages.addPage(pages[p], false);
                    ++copied;
                    forms.pageAdded(part.getAllPages().back(), pages[p], pdf);
                } catch (const std::exception&) {
                }
            }
            if (copied == 0) continue;
            forms.finish();
            const std::optional<QString> path = claim(start, end);
            if (!path) return PdfCodecFailure{Kind::writeFailed, 0};
            if (auto failure = writeCopies(part, *path, version, {&pdf}, copied, keepGoing, report)) return failure;
        }
    } catch (const std::exception&) {
        return PdfCodecFailure{Kind::writeFailed, 0};
    }
    return std::nullopt;
}

}  // namespace velto::pdfcodec
