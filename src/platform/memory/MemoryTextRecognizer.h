#pragma once

#include "platform/TextRecognizer.h"

#include <functional>
#include <mutex>

namespace velto {

// Answers what its function says about each picture, and counts the pictures it was shown.
class MemoryTextRecognizer final : public TextRecognizer {
public:
    using Answer = std::function<std::expected<QString, TextRecognitionError>(const QImage&)>;

    explicit MemoryTextRecognizer(Answer answer = [](const QImage&) { return QString(); }) : m_answer(std::move(answer)) {}

    std::expected<QString, TextRecognitionError> recognize(const QImage& image) override {
        {
            std::lock_guard guard(m_lock);
            ++m_calls;
        }
        return m_answer(image);
    }
    int calls() const {
        std::lock_guard guard(m_lock);
        return m_calls;
    }

private:
    Answer m_answer;
    mutable std::mutex m_lock;
    int m_calls = 0;
};

}  // namespace velto
