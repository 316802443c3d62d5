#include "platform/linux/V4L2CameraDevices.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <linux/videodev2.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace velto {

namespace {

int xioctl(int fd, unsigned long request, void* arg) {
    int rc;
    do rc = ::ioctl(fd, request, arg);
    while (rc < 0 && errno == EINTR);
    return rc;
}

class Fd {
public:
    explicit Fd(const QString& path)
        : m_fd(::open(QFile::encodeName(path).constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC)) {}
    ~Fd() {
        if (m_fd >= 0) ::close(m_fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

// The pixel formats the preview can use, by V4L2 code, with FFmpeg's names.
QString formatName(quint32 code) {
    switch (code) {
    case V4L2_PIX_FMT_MJPEG: return QStringLiteral("mjpeg");
    case V4L2_PIX_FMT_YUYV: return QStringLiteral("yuyv422");
    case V4L2_PIX_FMT_NV12: return QStringLiteral("nv12");
    case V4L2_PIX_FMT_YUV420: return QStringLiteral("yuv420p");
    default: return {};
    }
}

std::vector<double> ratesOf(int fd, quint32 format, int width, int height) {
    std::vector<double> rates;
    v4l2_frmivalenum interval{};
    interval.pixel_format = format;
    interval.width = quint32(width);
    interval.height = quint32(height);
    for (interval.index = 0; xioctl(fd, VIDIOC_ENUM_FRAMEINTERVALS, &interval) == 0; ++interval.index) {
        if (interval.type == V4L2_FRMIVAL_TYPE_DISCRETE) {
            if (interval.discrete.numerator)
                rates.push_back(double(interval.discrete.denominator) / interval.discrete.numerator);
        } else {
            // A range: its fastest end.
            if (interval.stepwise.min.numerator)
                rates.push_back(double(interval.stepwise.min.denominator) / interval.stepwise.min.numerator);
            break;
        }
    }
    return rates;
}

std::vector<V4L2CameraDevices::Offer> offersOf(int fd) {
    std::vector<V4L2CameraDevices::Offer> offers;
    v4l2_fmtdesc description{};
    description.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    for (description.index = 0; xioctl(fd, VIDIOC_ENUM_FMT, &description) == 0; ++description.index) {
        V4L2CameraDevices::Offer offer;
        offer.format = formatName(description.pixelformat);
        if (offer.format.isEmpty()) continue;
        v4l2_frmsizeenum size{};
        size.pixel_format = description.pixelformat;
        for (size.index = 0; xioctl(fd, VIDIOC_ENUM_FRAMESIZES, &size) == 0; ++size.index) {
            if (size.type == V4L2_FRMSIZE_TYPE_DISCRETE) {
                const int w = int(size.discrete.width), h = int(size.discrete.height);
                offer.sizes.push_back({w, h, ratesOf(fd, description.pixelformat, w, h)});
                continue;
            }
            // A range of sizes: the two usual ones that fit in it.
            for (auto [w, h] : {std::pair{1280, 720}, std::pair{640, 480}}) {
                if (quint32(w) < size.stepwise.min_width || quint32(w) > size.stepwise.max_width ||
                    quint32(h) < size.stepwise.min_height || quint32(h) > size.stepwise.max_height)
                    continue;
                offer.sizes.push_back({w, h, ratesOf(fd, description.pixelformat, w, h)});
            }
            break;
        }
        offers.push_back(std::move(offer));
    }
    return offers;
}

double best(const std::vector<double>& rates) { return rates.empty() ? 0 : *std::max_element(rates.begin(), rates.end()); }

// At least 24 frames a second, at most 30 when it can (faster costs power for nothing here).
std::optional<double> smoothRate(const std::vector<double>& rates) {
    std::optional<double> upTo30, above;
    for (double r : rates) {
        if (r < 24) continue;
        if (r <= 30.5) upTo30 = std::max(upTo30.value_or(0), r);
        else above = std::min(above.value_or(r), r);
    }
    return upTo30 ? upTo30 : above;
}

}  // namespace

V4L2CameraDevices::V4L2CameraDevices(QString devFolder, QString byIdFolder)
    : m_dev(std::move(devFolder)), m_byId(std::move(byIdFolder)) {}

QStringList V4L2CameraDevices::nodes() const {
    static const QRegularExpression name(QStringLiteral("^video(\\d+)$"));
    std::vector<std::pair<int, QString>> found;
    for (const QString& entry : QDir(m_dev).entryList(QDir::System | QDir::Files | QDir::NoDotAndDotDot)) {
        const auto match = name.match(entry);
        if (match.hasMatch()) found.emplace_back(match.captured(1).toInt(), m_dev + QLatin1Char('/') + entry);
    }
    std::sort(found.begin(), found.end());
    QStringList out;
    for (auto& [n, path] : found) out << path;
    return out;
}

std::optional<V4L2CameraDevices::Mode> V4L2CameraDevices::chooseMode(const std::vector<Offer>& offers) {
    static const QStringList preference = {QStringLiteral("mjpeg"), QStringLiteral("yuyv422"), QStringLiteral("nv12"),
                                           QStringLiteral("yuv420p")};
    const Offer* chosen = nullptr;
    for (const QString& format : preference) {
        for (const Offer& offer : offers)
            if (offer.format == format) {
                chosen = &offer;
                break;
            }
        if (chosen) break;
    }
    if (!chosen) return std::nullopt;
    Mode mode{chosen->format, 0, 0, 0};
    const Offer::Size* pick = nullptr;
    std::optional<double> pickRate;
    auto area = [](const Offer::Size& s) { return qint64(s.width) * s.height; };
    for (const Offer::Size& s : chosen->sizes) {
        if (s.width > 1280 || s.height > 720) continue;
        const auto rate = smoothRate(s.rates);
        if (rate && (!pick || !pickRate || area(s) > area(*pick))) {
            pick = &s;
            pickRate = rate;
        }
    }
    if (!pick)
        for (const Offer::Size& s : chosen->sizes)
            if (s.width <= 1280 && s.height <= 720 && (!pick || area(s) > area(*pick))) pick = &s;
    if (!pick)
        for (const Offer::Size& s : chosen->sizes)
            if (!pick || area(s) < area(*pick)) pick = &s;
    if (!pick) return mode;
    mode.width = pick->width;
    mode.height = pick->height;
    mode.rate = pickRate.value_or(best(pick->rates));
    return mode;
}

CaptureInput V4L2CameraDevices::inputFor(const QString& node, const std::optional<Mode>& mode) {
    CaptureInput input{QStringLiteral("video4linux2"), node, {}, true};
    if (!mode) return input;
    input.options.emplace_back(QStringLiteral("input_format"), mode->format);
    if (mode->width > 0 && mode->height > 0)
        input.options.emplace_back(QStringLiteral("video_size"), QStringLiteral("%1x%2").arg(mode->width).arg(mode->height));
    if (mode->rate > 0) input.options.emplace_back(QStringLiteral("framerate"), QString::number(mode->rate, 'g', 6));
    return input;
}

std::vector<CameraDevice> V4L2CameraDevices::devices() {
    // The stable names, by the node they point to.
    std::vector<std::pair<QString, QString>> byId;
    for (const QFileInfo& link : QDir(m_byId).entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot, QDir::Name))
        byId.emplace_back(link.canonicalFilePath(), link.fileName());

    std::vector<CameraDevice> out;
    for (const QString& node : nodes()) {
        Fd fd(node);
        if (fd.get() < 0) continue;
        v4l2_capability caps{};
        if (xioctl(fd.get(), VIDIOC_QUERYCAP, &caps) != 0) continue;
        const quint32 own = (caps.capabilities & V4L2_CAP_DEVICE_CAPS) ? caps.device_caps : caps.capabilities;
        // The metadata node of a UVC camera has no video capture.
        if (!(own & V4L2_CAP_VIDEO_CAPTURE)) continue;
        CameraDevice device;
        device.name = QString::fromUtf8(reinterpret_cast<const char*>(caps.card),
                                        qsizetype(strnlen(reinterpret_cast<const char*>(caps.card), sizeof caps.card)))
                          .trimmed();
        if (device.name.isEmpty()) device.name = QFileInfo(node).fileName();
        device.id = node;
        const QString canonical = QFileInfo(node).canonicalFilePath();
        for (const auto& [target, name] : byId)
            if (target == canonical) {
                device.id = name;
                break;
            }
        device.input = inputFor(node, chooseMode(offersOf(fd.get())));
        out.push_back(std::move(device));
    }
    return out;
}

}  // namespace velto
