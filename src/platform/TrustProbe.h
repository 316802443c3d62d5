#pragma once

#include <QString>

namespace velto {

// The three permissions of the trust report. None of the checks prompts the user.
struct TrustReport {
    bool accessibility = false;  // the accessibility bus answers
    bool screen = false;         // the screen's contents may be read
    bool keyboard = false;       // global input events may be listened to

    bool operator==(const TrustReport&) const = default;
};

// "acessibilidade=true tela=false teclado=true", without a line break.
QString formatTrustReport(const TrustReport& report);

class TrustProbe {
public:
    virtual ~TrustProbe() = default;
    virtual TrustReport check() = 0;
};

}  // namespace velto
