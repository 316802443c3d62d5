#pragma once

#include "core/mail/MailLink.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

namespace velto {

// Finds the one-time login code of a message (digits, or capitals and digits in two groups) and
// the link most likely to sign the user in. Words are matched in Portuguese and English after
// case and diacritic folding. Stateless; safe on any thread.
class LoginCodeDetector {
public:
    struct Result {
        std::optional<QString> code;
        std::optional<QUrl> link;
        bool operator==(const Result&) const = default;
    };

    // Only the first 3000 characters of the body are read, and of those not the file headers and
    // hunks of a diff. A link is chosen only for a message that mentions a code, has a sign-in
    // word in its subject, or names a sign-in link in its body.
    static Result detect(const QString& subject, const QString& text, const QList<MailLink>& links);

    // Exposed for tests: the normalised code of a candidate, none when refused (a year, an
    // amount of money, letters without digits).
    static std::optional<QString> accept(const QString& candidate, const QString& before);
    static std::optional<QUrl> signInLink(const QList<MailLink>& links);

    static constexpr qsizetype bodyLimit = 3000;
    static constexpr qsizetype maxDistance = 220;
};

}  // namespace velto
