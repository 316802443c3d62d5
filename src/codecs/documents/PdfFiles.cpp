#include "PdfFiles.h"

#include <qpdf/Buffer.hh>
#include <qpdf/BufferInputSource.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace velto::pdfcodec {

namespace {

using Handle = QPDFObjectHandle;

// Thrown through the writer by its progress hook to abandon a write.
struct Abandoned {};

class WriteWatch : public QPDFWriter::ProgressReporter {
public:
    explicit WriteWatch(PdfKeepGoing keepGoing) : m_keepGoing(std::move(keepGoing)) {}
    void reportProgress(int) override {
        if (stopping(m_keepGoing)) throw Abandoned{};
    }

private:
    PdfKeepGoing m_keepGoing;
};

bool isEmptyTree(QPDF& pdf) {
    Handle tree = pdf.getRoot().getKey("/Pages");
    if (!tree.isDictionary() || !tree.getKey("/Type").isNameAndEquals("/Pages")) return false;
    Handle kids = tree.getKey("/Kids");
    return kids.isArray() && kids.getArrayNItems() == 0;
}

// Puts the page objects the file holds, in object order, under a new page tree. Viewers that
// repair damaged files find pages the same way.
bool rebuildPageTree(QPDF& pdf) {
    std::vector<Handle> found;
    for (Handle& object : pdf.getAllObjects())
        if (object.isDictionary() && object.getKey("/Type").isNameAndEquals("/Page")) found.push_back(object);
    if (found.empty()) return false;
    Handle tree = pdf.makeIndirectObject(Handle::parse("<< /Type /Pages /Kids [] /Count 0 >>"));
    Handle kids = tree.getKey("/Kids");
    for (Handle& page : found) {
        page.replaceKey("/Parent", tree);
        // What the lost tree gave them is gone: a page needs at least its size.
        if (!page.getKey("/MediaBox").isRectangle()) page.replaceKey("/MediaBox", Handle::parse("[0 0 612 792]"));
        if (!page.getKey("/Resources").isDictionary()) page.replaceKey("/Resources", Handle::newDictionary());
        kids.appendItem(page);
    }
    tree.replaceKey("/Count", Handle::newInteger(kids.getArrayNItems()));
    pdf.getRoot().replaceKey("/Pages", tree);
    pdf.updateAllPagesCache();
    return !pdf.getAllPages().empty();
}

PdfOpenStatus findPages(QPDF& pdf) {
    try {
        if (!pdf.getAllPages().empty() || isEmptyTree(pdf)) return PdfOpenStatus::ok;
    } catch (const std::exception&) {
        // A page tree that loops or holds other objects: rebuilt below.
    }
    try {
        return rebuildPageTree(pdf) ? PdfOpenStatus::ok : PdfOpenStatus::pageless;
    } catch (const std::exception&) {
        return PdfOpenStatus::pageless;
    }
}

bool needsCheck(const std::vector<QPDF*>& sources) {
    for (QPDF* source : sources)
        if (source && source->anyWarnings()) return true;
    return false;
}

void reportWarnings(QPDF& source, PdfWriteReport* report) {
    if (!report) return;
    // Badly damaged files repeat the same complaint thousands of times.
    constexpr qsizetype kMaxWarnings = 20;
    for (const QPDFExc& warning : source.getWarnings()) {
        if (report->warnings.size() >= kMaxWarnings) return;
        report->warnings << QString::fromStdString(warning.what());
    }
}

// The written file opens without complaint and holds the pages it should.
bool readsBack(const QString& path, int pages) {
    try {
        QPDF written;
        written.setSuppressWarnings(true);
        written.processFile(QFile::encodeName(path).constData());
        const auto all = written.getAllPages();
        return !written.anyWarnings() && (pages < 0 || int(all.size()) == pages);
    } catch (const std::exception&) {
        return false;
    }
}

// The whole file as qpdf's input, read once; none for a larger file (read from disk as it goes)
// or one that is no regular file or cannot be read.
std::shared_ptr<InputSource> inMemory(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat st {};
    std::unique_ptr<Buffer> buffer;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 && st.st_size <= kMaxWholeRead) {
        buffer = std::make_unique<Buffer>(size_t(st.st_size));
        size_t done = 0;
        while (done < size_t(st.st_size)) {
            const ssize_t n = ::read(fd, buffer->getBuffer() + done, size_t(st.st_size) - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            done += size_t(n);
        }
        // A file that shrank meanwhile is read from disk, as it now is.
        if (done != size_t(st.st_size)) buffer.reset();
    }
    ::close(fd);
    if (!buffer) return nullptr;
    return std::make_shared<BufferInputSource>(name.toStdString(), buffer.release(), true);
}

}  // namespace

Opened openFile(const QString& path, Reading reading) {
    Opened result;
    auto pdf = std::make_unique<QPDF>();
    pdf->setSuppressWarnings(true);
    try {
        if (auto source = reading == Reading::whole ? inMemory(path) : nullptr) pdf->processInputSource(std::move(source));
        else pdf->processFile(QFile::encodeName(path).constData());
        result.status = findPages(*pdf);
        result.pdf = std::move(pdf);
    } catch (const QPDFExc& e) {
        result.status = e.getErrorCode() == qpdf_e_password ? PdfOpenStatus::locked : PdfOpenStatus::unreadable;
    } catch (const std::exception&) {
        result.status = PdfOpenStatus::unreadable;
    }
    return result;
}

std::optional<PdfCodecFailure> writeTo(QPDF& pdf, const QString& path, const WriteOptions& options) {
    using Kind = PdfCodecFailure::Kind;
    constexpr size_t kWriteBuffer = 1 << 16;
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return PdfCodecFailure{Kind::writeFailed, 0};
    FILE* file = ::fdopen(fd, "wb");
    if (!file) {
        ::close(fd);
        return PdfCodecFailure{Kind::writeFailed, 0};
    }
    // qpdf writes in small pieces: a larger buffer saves system calls. (It outlives every fclose
    // below.)
    const auto buffer = std::make_unique<char[]>(kWriteBuffer);
    std::setvbuf(file, buffer.get(), _IOFBF, kWriteBuffer);
    try {
        QPDFWriter writer(pdf);
        writer.setOutputFile(QFile::encodeName(path).constData(), file, false);
        if (options.configure) options.configure(writer);
        if (options.keepGoing) writer.registerProgressReporter(std::make_shared<WriteWatch>(options.keepGoing));
        writer.write();
    } catch (const Abandoned&) {
        std::fclose(file);
        return PdfCodecFailure{Kind::stopped, 0};
    } catch (const std::exception&) {
        // qpdf reports a failed write of the file as a plain runtime error; anything else while
        // writing comes from objects it could not make sense of.
        const bool diskError = std::ferror(file) != 0;
        std::fclose(file);
        const bool damaged = !diskError && (needsCheck(options.sources) || pdf.anyWarnings());
        return PdfCodecFailure{damaged ? Kind::damaged : Kind::writeFailed, 0};
    }
    // A full disk shows up only when the buffered tail is written.
    const bool flushed = std::fflush(file) == 0;
    if (std::fclose(file) != 0 || !flushed) return PdfCodecFailure{Kind::writeFailed, 0};
    if (needsCheck(options.sources)) {
        for (QPDF* source : options.sources)
            if (source) reportWarnings(*source, options.report);
        if (!readsBack(path, options.pages)) return PdfCodecFailure{Kind::damaged, 0};
    }
    return std::nullopt;
}

bool sharesResources(QPDF& pdf) {
    std::map<QPDFObjGen, int> uses;
    for (auto& page : QPDFPageDocumentHelper(pdf).getAllPages()) {
        QPDFObjectHandle own = page.getObjectHandle().getKey("/Resources");
        // Resources inherited from the page tree are shared by definition.
        if (!own.isDictionary()) return true;
        if (own.isIndirect() && ++uses[own.getObjGen()] > 1) return true;
        // So are the pictures a dictionary names through one shared sub-dictionary. (Fonts are
        // commonly shared and small; looking through every page for them is not worth it.)
        QPDFObjectHandle pictures = own.getKey("/XObject");
        if (pictures.isDictionary() && pictures.isIndirect() && ++uses[pictures.getObjGen()] > 1) return true;
    }
    return false;
}

}  // namespace velto::pdfcodec
