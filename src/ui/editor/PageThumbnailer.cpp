#include "ui/editor/PageThumbnailer.h"

#include "system/fileprocessing/PDFProcessor.h"

#include <algorithm>

namespace velto {

PageThumbnailer::PageThumbnailer(PDFDocument document, QSize size, int limit, QObject* parent)
    : QObject(parent), m_document(std::move(document)), m_size(size),
      m_count(std::max(0, std::min(m_document.pageCount(), limit))) {}

PageThumbnailer::~PageThumbnailer() {
    m_stop->store(true);
    if (m_thread.joinable()) m_thread.join();
}

void PageThumbnailer::start() {
    if (m_thread.joinable() || m_finished) return;
    m_thread = std::thread([this, stop = m_stop] {
        for (int page = 0; page < m_count && !stop->load(); ++page) {
            QImage image = PDFProcessor::thumbnail(m_document, page, m_size);
            if (image.isNull()) continue;
            // Delivered only while this object lives: a closed window drops what is still queued.
            QMetaObject::invokeMethod(this, [this, page, image = std::move(image)] { Q_EMIT thumbnail(page, image); },
                                      Qt::QueuedConnection);
        }
        QMetaObject::invokeMethod(this, [this] {
            m_finished = true;
            Q_EMIT finished();
        }, Qt::QueuedConnection);
    });
}

}  // namespace velto
