#pragma once

#include "core/mail/IMAPValue.h"

#include <QByteArray>

#include <vector>

namespace velto {

// Turns the bytes of one response into values. Never fails: malformed input gives what could
// be read (an unterminated string or list runs to the end; a bad literal ends the input).
class IMAPTokenizer {
public:
    explicit IMAPTokenizer(QByteArray bytes) : m_bytes(std::move(bytes)) {}

    // Every value of the remaining input, in order.
    std::vector<IMAPValue> values();

    // Lists nested deeper than this read as the end of the input.
    static constexpr int maxDepth = 64;

private:
    bool next(IMAPValue& out, int depth);
    void skipWhite();

    QByteArray m_bytes;
    qsizetype m_index = 0;
};

}  // namespace velto
