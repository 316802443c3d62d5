#pragma once

#include "platform/CameraDevices.h"

namespace velto {

// Cameras a test lists by hand, typically read from FFmpeg's test pattern or a file.
class MemoryCameraDevices final : public CameraDevices {
public:
    MemoryCameraDevices() = default;
    explicit MemoryCameraDevices(std::vector<CameraDevice> cameras) : list(std::move(cameras)) {}

    std::vector<CameraDevice> devices() override {
        ++listings;
        return list;
    }

    // FFmpeg's moving test pattern at a size and rate, shown at its own pace.
    static CameraDevice testPattern(const QString& id = QStringLiteral("padrao"),
                                    const QString& name = QStringLiteral("Câmera de teste"), int width = 1280,
                                    int height = 720, int rate = 30) {
        return {id, name,
                CaptureInput{QStringLiteral("lavfi"),
                             QStringLiteral("testsrc2=size=%1x%2:rate=%3").arg(width).arg(height).arg(rate),
                             {},
                             false}};
    }

    std::vector<CameraDevice> list;
    int listings = 0;
};

}  // namespace velto
