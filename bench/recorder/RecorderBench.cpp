// The screen recorder beside the ffmpeg tool on the same moving 1080p scene: 30 s each through
// x11grab at 60 frames/s, H.264 veryfast CRF 23 yuv420p with a keyframe every 2 s. The scene is a
// window of its own process (`scene`), so that only the recording counts. Run inside a desktop
// session (bench/run-recorder). Usage: bench_recorder scene | bench_recorder record <folder>

#include "system/capture/ScreenStream.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPainter>
#include <QProcess>
#include <QRasterWindow>
#include <QTimer>

#include <sys/resource.h>
#include <sys/wait.h>

#include <atomic>
#include <cstdio>
#include <thread>

using namespace velto;

namespace {

constexpr int kSeconds = 30;
constexpr int kFps = 60;

double cpuSeconds(int who) {
    rusage usage{};
    getrusage(who, &usage);
    return usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec + usage.ru_stime.tv_usec / 1e6;
}

// Bars sliding across a gradient, repainted 60 times a second over the whole screen.
class Scene : public QRasterWindow {
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        QLinearGradient g(0, 0, width(), height());
        g.setColorAt(0, QColor::fromHsv(m_frame % 360, 160, 200));
        g.setColorAt(1, QColor::fromHsv((m_frame + 180) % 360, 160, 120));
        p.fillRect(QRect(QPoint(0, 0), size()), g);
        for (int i = 0; i < 12; ++i) {
            const int x = (m_frame * (6 + i) + i * 160) % (width() + 200) - 200;
            p.fillRect(x, i * height() / 12, 200, height() / 24, QColor::fromHsv((i * 30) % 360, 255, 255));
        }
        p.setPen(Qt::white);
        p.setFont(QFont(QStringLiteral("DejaVu Sans"), 48));
        p.drawText(QRect(QPoint(0, 0), size()), Qt::AlignCenter, QString::number(m_frame));
    }

public:
    int m_frame = 0;
};

int scene(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    Scene window;
    window.setGeometry(0, 0, 1920, 1080);
    window.show();
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, &window, [&] {
        ++window.m_frame;
        window.update();
    });
    tick.setTimerType(Qt::PreciseTimer);
    tick.start(1000 / kFps);
    return app.exec();
}

int record(const QString& folder) {
    ScreenStream* stream = ScreenStream::instance();
    if (!stream) {
        std::fprintf(stderr, "bench_recorder: the recorder module did not load\n");
        return 1;
    }
    const QString display = qEnvironmentVariable("DISPLAY");
    const CaptureInput screen{QStringLiteral("x11grab"), display + QStringLiteral("+0,0"),
                              {{QStringLiteral("video_size"), QStringLiteral("1920x1080")},
                               {QStringLiteral("framerate"), QString::number(kFps)},
                               {QStringLiteral("draw_mouse"), QStringLiteral("0")}},
                              true};
    const double before = cpuSeconds(RUSAGE_SELF);
    auto segment = stream->open(SegmentPlan{screen, {}, folder + QStringLiteral("/ours.mov"), kFps});
    if (!segment) {
        std::fprintf(stderr, "bench_recorder: %s\n", qPrintable(segment.error().words));
        return 1;
    }
    std::atomic<bool> stop{false};
    SegmentOutcome outcome;
    std::thread worker([&] { outcome = (*segment)->run(stop); });
    std::this_thread::sleep_for(std::chrono::seconds(kSeconds));
    stop = true;
    worker.join();
    segment->reset();
    const double ours = cpuSeconds(RUSAGE_SELF) - before;
    const qint64 frames = qint64(outcome.seconds * kFps);

    // The tool, same input and encoder settings, as a child whose time is read when it ends.
    const double childBefore = cpuSeconds(RUSAGE_CHILDREN);
    QProcess ffmpeg;
    ffmpeg.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {"-v", "error", "-y", "-f", "x11grab", "-framerate", QString::number(kFps), "-video_size", "1920x1080",
                  "-draw_mouse", "0", "-i", display + QStringLiteral("+0,0"), "-t", QString::number(kSeconds), "-c:v",
                  "libx264", "-preset", "veryfast", "-crf", "23", "-pix_fmt", "yuv420p", "-g",
                  QString::number(2 * kFps), folder + "/ffmpeg.mov"});
    ffmpeg.waitForFinished(-1);
    const double theirs = cpuSeconds(RUSAGE_CHILDREN) - childBefore;
    std::printf("recorder: %.2f CPU s for %.1f s (%lld frame slots, %lld pictures dropped)\n", ours, outcome.seconds,
                static_cast<long long>(frames), static_cast<long long>(outcome.droppedFrames));
    std::printf("ffmpeg x11grab: %.2f CPU s for %d s\n", theirs, kSeconds);
    std::printf("ratio: %.2fx (goal <= 1.0x)\n", theirs > 0 ? ours / theirs : 0.0);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const QString what = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (what == QLatin1String("scene")) return scene(argc, argv);
    if (what == QLatin1String("record") && argc > 2) {
        QCoreApplication app(argc, argv);
        return record(QString::fromLocal8Bit(argv[2]));
    }
    std::fprintf(stderr, "usage: bench_recorder scene | bench_recorder record <folder>\n");
    return 2;
}
