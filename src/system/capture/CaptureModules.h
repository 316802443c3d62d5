#pragma once

namespace velto {

class ImageCodecs;
class ScreenStream;

// The format modules a capture writes through, each loaded on its first use: none when it
// cannot be loaded (a screenshot is then written as PNG, a recording fails). The container's
// Codecs answers them. Any thread.
class CaptureModules {
public:
    virtual ~CaptureModules() = default;
    virtual ImageCodecs* image() const = 0;
    virtual ScreenStream* screenStream() const = 0;
};

}  // namespace velto
