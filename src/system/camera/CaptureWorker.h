#pragma once

#include "system/camera/CameraPipeline.h"

#include <QImage>
#include <QSize>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <expected>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace velto {

// The camera's serial queue: one thread that opens and closes cameras in the order asked and,
// between those tasks, reads the open camera's pictures. A file or pattern is shown at its time
// stamps' pace, from the start again when it ends. Pictures are converted only when wanted: the
// preview's when the previous one was taken, a photo's (whole) when one was asked for.
class CaptureWorker {
public:
    // Called on the worker's thread.
    struct Callbacks {
        std::function<void(QImage)> frame;          // a preview picture
        std::function<void(QImage)> photo;          // the whole picture asked for
        std::function<void(QString)> broke;         // the open camera stopped giving pictures
    };
    using OpenResult = std::expected<void, CameraPipeline::OpenError>;

    explicit CaptureWorker(Callbacks callbacks);
    // Closes the camera and ends the thread.
    ~CaptureWorker();
    CaptureWorker(const CaptureWorker&) = delete;
    CaptureWorker& operator=(const CaptureWorker&) = delete;

    // Opens `input` in place of the open camera (an input already open stays as it is) and
    // answers on the worker's thread.
    void open(const CaptureInput& input, std::function<void(OpenResult)> answer);
    void close();
    // The next picture is given whole to the photo callback.
    void requestPhoto();
    void cancelPhoto();
    // The preview wants its next picture, covering `cover` pixels.
    void wantFrame();
    void setPreviewCover(QSize cover);
    // Whether a camera is open now.
    bool holdsCamera() const { return m_holding.load(); }

private:
    using Steady = std::chrono::steady_clock;
    void submit(std::function<void()> task);
    void run();
    void pump();
    void deliver();
    void closeStream();

    Callbacks m_callbacks;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_tasks;
    bool m_quit = false;

    // The worker thread's own.
    std::unique_ptr<CameraStream> m_stream;
    CaptureInput m_input;
    std::optional<Steady::time_point> m_due;    // a paced picture waits for its moment
    std::optional<Steady::time_point> m_retry;  // a live camera had none ready
    std::optional<Steady::time_point> m_origin;  // when a paced source's time 0 was shown

    std::atomic<bool> m_holding{false};
    std::atomic<bool> m_photoWanted{false};
    std::atomic<bool> m_frameWanted{true};
    std::atomic<int> m_coverWidth{560};
    std::atomic<int> m_coverHeight{316};
    std::thread m_thread;
};

}  // namespace velto
