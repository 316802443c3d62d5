#include "core/mail/MailAddress.h"

#include <QHash>
#include <QStringList>

namespace velto {

namespace {

bool isWordChar(char32_t c) { return QChar::isLetterOrNumber(c); }

bool isMark(char32_t c) {
    const auto cat = QChar::category(c);
    return cat == QChar::Mark_NonSpacing || cat == QChar::Mark_SpacingCombining || cat == QChar::Mark_Enclosing;
}

}  // namespace

QString MailAddress::initials() const {
    const QString source = name.isEmpty() ? address : name;
    const auto codePoints = source.toUcs4();
    QString result;
    int words = 0;
    bool inWord = false;
    bool takingFirst = false;  // still inside the first character of the current word
    QString first;
    for (char32_t c : codePoints) {
        // A combining mark belongs to the character before it, so an accented letter written
        // decomposed stays one character.
        if (inWord && isMark(c)) {
            if (takingFirst) first += QString::fromUcs4(&c, 1);
            continue;
        }
        if (isWordChar(c)) {
            if (!inWord) {
                if (words == 2) break;
                inWord = true;
                takingFirst = true;
                first = QString::fromUcs4(&c, 1);
            } else if (takingFirst) {
                takingFirst = false;
                result += first.toUpper();
                ++words;
            }
        } else {
            if (inWord && takingFirst) {
                result += first.toUpper();
                ++words;
            }
            inWord = false;
            takingFirst = false;
        }
    }
    if (inWord && takingFirst && words < 2) result += first.toUpper();
    return result.isEmpty() ? QStringLiteral("?") : result;
}

size_t qHash(const MailAddress& address, size_t seed) { return qHashMulti(seed, address.name, address.address); }

}  // namespace velto
