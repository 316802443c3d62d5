#include "PdfFiles.h"

#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <map>
#include <unistd.h>

namespace velto::pdfcodec {

Opened openFile(const QString& path) {
    Opened result;
    auto pdf = std::make_unique<QPDF>();
    pdf->setSuppressWarnings(true);
    try {
        pdf->processFile(QFile::encodeName(path).constData());
        result.pdf = std::move(pdf);
        result.status = PdfOpenStatus::ok;
    } catch (const QPDFExc& e) {
        result.status = e.getErrorCode() == qpdf_e_password ? PdfOpenStatus::locked : PdfOpenStatus::unreadable;
    } catch (const std::exception&) {
        result.status = PdfOpenStatus::unreadable;
    }
    return result;
}

bool writeTo(QPDF& pdf, const QString& path, const std::function<void(QPDFWriter&)>& configure) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    FILE* file = ::fdopen(fd, "wb");
    if (!file) {
        ::close(fd);
        return false;
    }
    try {
        QPDFWriter writer(pdf);
        writer.setOutputFile(QFile::encodeName(path).constData(), file, false);
        if (configure) configure(writer);
        writer.write();
    } catch (const std::exception&) {
        std::fclose(file);
        return false;
    }
    // A full disk shows up only when the buffered tail is written.
    const bool flushed = std::fflush(file) == 0;
    return std::fclose(file) == 0 && flushed;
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
