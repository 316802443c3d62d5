#include "QtPdfView.h"

#include <QPainter>
#include <QPdfDocument>
#include <QPdfSelection>

namespace velto::pdfcodec {

namespace {

class QtPdfView final : public PdfView {
public:
    int pageCount() const override { return m_document.pageCount(); }
    QSizeF pagePointSize(int page) const override { return m_document.pagePointSize(page); }

    QImage render(int page, QSize pixels) override {
        if (page < 0 || page >= m_document.pageCount() || pixels.isEmpty()) return {};
        QPdfDocumentRenderOptions options;
        options.setRenderFlags(QPdfDocumentRenderOptions::RenderFlag::Annotations);
        const QImage drawn = m_document.render(page, pixels, options);
        if (drawn.isNull()) return {};
        // QtPdf leaves the paper transparent; pages are shown on white.
        QImage page32(pixels, QImage::Format_RGB32);
        if (page32.isNull()) return {};
        page32.fill(Qt::white);
        QPainter painter(&page32);
        painter.drawImage(0, 0, drawn);
        return page32;
    }

    QString pageText(int page) override {
        if (page < 0 || page >= m_document.pageCount()) return {};
        QString text = m_document.getAllText(page).text();
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        return text;
    }

    QPdfDocument m_document;
};

}  // namespace

std::unique_ptr<PdfView> openView(const QString& path) {
    auto view = std::make_unique<QtPdfView>();
    if (view->m_document.load(path) != QPdfDocument::Error::None) return nullptr;
    return view;
}

}  // namespace velto::pdfcodec
