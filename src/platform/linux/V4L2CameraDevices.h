#pragma once

#include "platform/CameraDevices.h"

#include <optional>

namespace velto {

// The video capture devices of V4L2: the /dev/video* nodes that capture pictures (not the
// metadata nodes a UVC camera adds), named by their card, identified by their /dev/v4l/by-id
// name when they have one, each read in MJPEG when it offers it, at the largest size up to
// 1280 × 720 that reaches 24 frames a second.
class V4L2CameraDevices final : public CameraDevices {
public:
    explicit V4L2CameraDevices(QString devFolder = QStringLiteral("/dev"),
                               QString byIdFolder = QStringLiteral("/dev/v4l/by-id"));

    std::vector<CameraDevice> devices() override;

    // One pixel format a camera offers, with its sizes and their frame rates.
    struct Offer {
        QString format;  // FFmpeg's name: "mjpeg", "yuyv422", "nv12", "yuv420p"
        struct Size {
            int width = 0;
            int height = 0;
            std::vector<double> rates;  // frames a second
        };
        std::vector<Size> sizes;
    };
    struct Mode {
        QString format;
        int width = 0;
        int height = 0;
        double rate = 0;
        bool operator==(const Mode&) const = default;
    };
    // MJPEG when offered, else the first usable format; the largest size within 1280 × 720
    // reaching 24 frames a second, else the largest within it at its best rate, else the
    // smallest size offered.
    static std::optional<Mode> chooseMode(const std::vector<Offer>& offers);
    // The options of FFmpeg's V4L2 input for a mode.
    static CaptureInput inputFor(const QString& node, const std::optional<Mode>& mode);

private:
    QStringList nodes() const;

    QString m_dev;
    QString m_byId;
};

}  // namespace velto
