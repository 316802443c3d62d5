#pragma once

#include "system/capture/ScreenRecorder.h"

namespace velto::test {

// The inputs a test gives its recordings (lavfi patterns in place of the screen and the sound
// server), and the options the last start asked for. No window may be recorded.
struct GivenRecordingSources final : RecordingSourceFinder {
    explicit GivenRecordingSources(std::expected<RecordingSources, RecorderError> given) : answer(std::move(given)) {}

    std::vector<RecordableWindow> windows() const override { return {}; }
    std::expected<RecordingSources, RecorderError> find(const RecordingTarget&, const RecordingOptions& options,
                                                        int) override {
        asked = options;
        return answer;
    }

    std::expected<RecordingSources, RecorderError> answer;
    std::optional<RecordingOptions> asked;
};

}  // namespace velto::test
