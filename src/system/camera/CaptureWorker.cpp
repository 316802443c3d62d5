#include "system/camera/CaptureWorker.h"

#include <pthread.h>

namespace velto {

namespace {
// How long a live camera without a ready picture is left alone before it is asked again.
constexpr auto kRetry = std::chrono::milliseconds(4);
// A paced source that fell this far behind starts its clock anew instead of racing to catch up.
constexpr auto kLagLimit = std::chrono::milliseconds(500);
}  // namespace

CaptureWorker::CaptureWorker(Callbacks callbacks) : m_callbacks(std::move(callbacks)) {
    m_thread = std::thread([this] {
        pthread_setname_np(pthread_self(), "velto.camera");
        run();
    });
}

CaptureWorker::~CaptureWorker() {
    {
        std::lock_guard lock(m_mutex);
        m_quit = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

void CaptureWorker::submit(std::function<void()> task) {
    {
        std::lock_guard lock(m_mutex);
        m_tasks.push_back(std::move(task));
    }
    m_wake.notify_all();
}

void CaptureWorker::open(const CaptureInput& input, std::function<void(OpenResult)> answer) {
    submit([this, input, answer = std::move(answer)] {
        if (m_stream && m_input == input) {
            answer({});
            return;
        }
        closeStream();
        CameraPipeline* pipeline = CameraPipeline::instance();
        if (!pipeline) {
            answer(std::unexpected(CameraPipeline::OpenError{CameraPipeline::OpenError::Kind::failed,
                                                             QStringLiteral("módulo da câmera indisponível")}));
            return;
        }
        auto opened = pipeline->open(input);
        if (!opened) {
            answer(std::unexpected(opened.error()));
            return;
        }
        m_stream = std::move(*opened);
        m_input = input;
        m_holding = true;
        answer({});
    });
}

void CaptureWorker::close() {
    submit([this] { closeStream(); });
}

void CaptureWorker::closeStream() {
    m_stream.reset();
    m_input = {};
    m_due.reset();
    m_retry.reset();
    m_origin.reset();
    m_holding = false;
}

void CaptureWorker::requestPhoto() { m_photoWanted = true; }
void CaptureWorker::cancelPhoto() { m_photoWanted = false; }
void CaptureWorker::wantFrame() { m_frameWanted = true; }

void CaptureWorker::setPreviewCover(QSize cover) {
    m_coverWidth = std::max(1, cover.width());
    m_coverHeight = std::max(1, cover.height());
}

void CaptureWorker::run() {
    std::unique_lock lock(m_mutex);
    const auto woken = [this] { return m_quit || !m_tasks.empty(); };
    for (;;) {
        if (!m_tasks.empty()) {
            auto task = std::move(m_tasks.front());
            m_tasks.pop_front();
            lock.unlock();
            task();
            lock.lock();
            continue;
        }
        if (m_quit) break;
        if (!m_stream) {
            m_wake.wait(lock, woken);
            continue;
        }
        // Waiting for a picture's moment or a camera's next picture; a task cuts it short.
        if (m_due || m_retry) {
            const auto until = m_due ? *m_due : *m_retry;
            if (m_wake.wait_until(lock, until, woken)) continue;
            const bool paced = m_due.has_value();
            m_due.reset();
            m_retry.reset();
            if (paced) {
                lock.unlock();
                deliver();
                lock.lock();
                continue;
            }
        }
        lock.unlock();
        pump();
        lock.lock();
    }
    lock.unlock();
    closeStream();
}

void CaptureWorker::pump() {
    switch (m_stream->read()) {
    case CameraStream::Read::frame: {
        if (m_input.live) {
            deliver();
            return;
        }
        const auto now = Steady::now();
        const auto at = std::chrono::duration_cast<Steady::duration>(std::chrono::duration<double>(m_stream->frameTime()));
        if (!m_origin || now - (*m_origin + at) > kLagLimit) m_origin = now - at;
        const auto due = *m_origin + at;
        if (due > now) m_due = due;
        else deliver();
        return;
    }
    case CameraStream::Read::wait: m_retry = Steady::now() + kRetry; return;
    case CameraStream::Read::end:
        if (m_stream->rewind()) {
            m_origin.reset();
            return;
        }
        closeStream();
        if (m_callbacks.broke) m_callbacks.broke(QStringLiteral("fim das imagens"));
        return;
    case CameraStream::Read::failed: {
        const QString reason = m_stream->error();
        closeStream();
        if (m_callbacks.broke) m_callbacks.broke(reason);
        return;
    }
    }
}

void CaptureWorker::deliver() {
    if (!m_stream) return;
    if (m_photoWanted.exchange(false) && m_callbacks.photo) m_callbacks.photo(m_stream->image(QSize()));
    if (m_frameWanted.exchange(false) && m_callbacks.frame)
        m_callbacks.frame(m_stream->image(QSize(m_coverWidth.load(), m_coverHeight.load())));
}

}  // namespace velto
