#pragma once

// Draws the page thumbnails of one PDF on a thread of its own, first page first, and hands each to
// the main thread as it is done, so that a window can show itself at once and fill its cells as
// the pictures arrive. Stops (and waits for the page in hand) when destroyed.
//
//   auto* thumbs = new PageThumbnailer(document, {240, 300}, 500, this);
//   connect(thumbs, &PageThumbnailer::thumbnail, this, [this](int page, const QImage& image) { ... });
//   thumbs->start();

#include "system/fileprocessing/PDFDocument.h"

#include <QImage>
#include <QObject>
#include <QSize>

#include <atomic>
#include <memory>
#include <thread>

namespace velto {

class PageThumbnailer : public QObject {
    Q_OBJECT
public:
    // Pages 0 up to the smaller of the page count and `limit`, exclusive. The document is the
    // thumbnailer's from now on: nothing else may draw with it.
    PageThumbnailer(PDFDocument document, QSize size, int limit, QObject* parent = nullptr);
    ~PageThumbnailer() override;

    void start();
    bool isFinished() const { return m_finished; }

Q_SIGNALS:
    // On the main thread, in page order; a page that could not be drawn sends nothing.
    void thumbnail(int page, const QImage& image);
    void finished();

private:
    PDFDocument m_document;
    QSize m_size;
    int m_count;
    std::shared_ptr<std::atomic<bool>> m_stop = std::make_shared<std::atomic<bool>>(false);
    std::thread m_thread;
    bool m_finished = false;
};

}  // namespace velto
