#include "core/mail/LoginCodeDetector.h"

#include "core/mail/MailText.h"

#include <QStringList>

namespace velto {

using namespace mailText;

namespace {

const QStringList& codeWords() {
    static const QStringList words{"code",           "codigo",     "verification", "verificacao", "otp",
                                   "one-time",       "one time",   "passcode",     " pin ",       " pin:",
                                   "2fa",            "two-factor", "two factor",   "senha temporaria",
                                   "autenticacao",   "authentication", "token de acesso"};
    return words;
}

const QStringList& signInWords() {
    static const QStringList words{"sign in", "sign-in", "log in",   "login",    "magic link",     "entrar",
                                   "acessar", "acesse",  "verify",   "verifique", "confirm",       "confirme",
                                   "link de acesso", "link para entrar", "continue to", "activate", "ative"};
    return words;
}

const QStringList& signInPhrases() {
    static const QStringList words{"magic link", "sign-in link", "sign in link", "login link", "link de acesso",
                                   "link para entrar"};
    return words;
}

const QStringList& linkExclusions() {
    static const QStringList words{"unsubscribe", "descadastr", "privacy",      "privacidade", "terms",
                                   "termos",      "help",       "ajuda",        "support",     "suporte",
                                   "preferences", "preferencias", "settings",   "facebook.com", "twitter.com",
                                   "x.com/",      "instagram.com", "linkedin.com"};
    return words;
}

const QStringList& linkWords() {
    static const QStringList words{"sign in", "sign-in", "signin",  "log in",  "login",       "log-in",   "magic",
                                   "entrar",  "acessar", "verify",  "verificar", "confirm",   "confirmar",
                                   "continue to", "continuar", "auth", "token", "activate", "ativar"};
    return words;
}

const QStringList& linkWordsInAddress() {
    static const QStringList words = [] {
        QStringList out;
        for (const QString& w : linkWords()) out.append(QString(w).remove(QLatin1Char(' ')));
        return out;
    }();
    return words;
}

const Regex& candidates() {
    static const Regex re(
        uR"re((?<![\p{L}\p{N}#/\-.,@_])(\d{3}[ \-]\d{3}|\d{4,8}|[A-Z0-9]{3,5}-[A-Z0-9]{3,5})(?![\p{L}\p{N}/\-@_]|[.,]\d))re",
        Regex::none);
    return re;
}

bool containsAny(const QString& folded, const QStringList& words) {
    for (const QString& w : words)
        if (folded.contains(w)) return true;
    return false;
}

std::optional<QString> bestCode(const QString& text, const QString& folded, bool anywhere, bool subjectMentions) {
    QList<qsizetype> anchors;
    for (const QString& w : codeWords())
        for (qsizetype at = folded.indexOf(w); at >= 0; at = folded.indexOf(w, at + w.size())) anchors.append(at);
    if (anchors.isEmpty() && !subjectMentions) return std::nullopt;
    if (subjectMentions) anchors.append(0);

    std::optional<QString> chosen;
    qsizetype chosenDistance = 0;
    candidates().forEach(text, [&](const Regex::Match& m) {
        const qsizetype from = std::max<qsizetype>(0, m.start - 4);
        const QString before = text.mid(from, m.start - from);
        auto code = LoginCodeDetector::accept(text.mid(m.start, m.end - m.start), before);
        if (!code) return true;
        qsizetype distance = -1;
        for (qsizetype a : anchors) {
            const qsizetype d = std::abs(m.start - a);
            if (distance < 0 || d < distance) distance = d;
        }
        if (!anywhere && distance > LoginCodeDetector::maxDistance) return true;
        if (chosen && chosenDistance <= distance) return true;
        chosen = code;
        chosenDistance = distance;
        return true;
    });
    return chosen;
}

// ---- patches -----------------------------------------------------------------------------------

bool startsWithAny(QStringView line, std::initializer_list<QStringView> prefixes) {
    for (QStringView p : prefixes)
        if (line.startsWith(p)) return true;
    return false;
}

// The lines of a diff's file header (git's extended lines included: modes, index, renames).
bool isDiffHeaderLine(QStringView line) {
    return startsWithAny(line, {u"diff -", u"index ", u"new file mode ", u"deleted file mode ", u"old mode ",
                                u"new mode ", u"similarity index ", u"dissimilarity index ", u"rename from ",
                                u"rename to ", u"copy from ", u"copy to ", u"--- ", u"+++ ", u"Binary files ",
                                u"GIT binary patch", u"literal ", u"delta ", u"===="});
}

// "@@ -a[,b] +c[,d] @@": the old and new line counts of the hunk.
bool readHunkHeader(QStringView line, int& oldLines, int& newLines) {
    if (!line.startsWith(u"@@ -")) return false;
    qsizetype i = 4;
    auto number = [&](int& value) {
        const qsizetype start = i;
        value = 0;
        while (i < line.size() && line[i].isDigit() && i - start < 9) value = value * 10 + line[i++].digitValue();
        return i > start;
    };
    auto range = [&](int& count) {
        int first = 0;
        if (!number(first)) return false;
        count = 1;
        if (i < line.size() && line[i] == u',') {
            ++i;
            if (!number(count)) return false;
        }
        return true;
    };
    if (!range(oldLines)) return false;
    if (!line.mid(i).startsWith(u" +")) return false;
    i += 2;
    if (!range(newLines)) return false;
    return line.mid(i).startsWith(u" @@");
}

// The body with the file headers and hunks of any diff in it blanked out, same length, line
// breaks kept: a patch's modes ("100644"), hashes and changed lines are no login code, and its
// words ("code", "token") mention none.
QString withoutDiffs(const QString& body) {
    if (!body.contains(u"@@ -") && !body.contains(u"diff -")) return body;
    enum class State { prose, header, hunk } state = State::prose;
    int oldLeft = 0, newLeft = 0;
    QString out = body;
    qsizetype start = 0;
    while (start < out.size()) {
        qsizetype end = out.indexOf(u'\n', start);
        if (end < 0) end = out.size();
        QStringView line = QStringView(body).mid(start, end - start);
        if (line.endsWith(u'\r')) line.chop(1);
        bool inDiff = false;
        if (state == State::hunk) {
            // A context line whose blank a mailer trimmed away is empty.
            const QChar first = line.isEmpty() ? QChar(u' ') : line[0];
            inDiff = first == u' ' || first == u'-' || first == u'+' || first == u'\\';  // "\ No newline"
            if (first == u' ' || first == u'-') --oldLeft;
            if (first == u' ' || first == u'+') --newLeft;
            if (!inDiff || (oldLeft <= 0 && newLeft <= 0)) state = State::header;
        }
        if (!inDiff) {
            const qsizetype next = end + 1;
            if (readHunkHeader(line, oldLeft, newLeft)) {
                inDiff = true;
                state = oldLeft > 0 || newLeft > 0 ? State::hunk : State::header;
            } else if (line.startsWith(u"diff -") ||
                       (line.startsWith(u"--- ") && QStringView(body).mid(next).startsWith(u"+++ "))) {
                inDiff = true;
                state = State::header;
            } else if (state == State::header && isDiffHeaderLine(line)) {
                inDiff = true;
            } else {
                state = State::prose;
            }
        }
        if (inDiff)
            for (qsizetype k = start; k < start + line.size(); ++k) out[k] = u' ';
        start = end + 1;
    }
    return out;
}

}  // namespace

std::optional<QString> LoginCodeDetector::accept(const QString& candidate, const QString& before) {
    if (before.contains(u'$') || before.contains(u'\u20AC') || before.contains(u'\u00A3')) return std::nullopt;
    bool numeric = true;
    for (QChar c : candidate)
        if (!(c.isNumber() || c == u' ' || c == u'-')) {
            numeric = false;
            break;
        }
    if (numeric) {
        QString digits;
        for (QChar c : candidate)
            if (c.isNumber()) digits.append(c);
        if (digits.size() == 4) {
            bool ok = false;
            const int year = digits.toInt(&ok);
            if (ok && year >= 1900 && year <= 2099) return std::nullopt;
        }
        if (digits.size() > 3) return digits;
        return std::nullopt;
    }
    bool letter = false, number = false;
    for (QChar c : candidate) {
        if (c.isLetter()) letter = true;
        if (c.isNumber()) number = true;
    }
    if (letter && number) return candidate;
    return std::nullopt;
}

std::optional<QUrl> LoginCodeDetector::signInLink(const QList<MailLink>& links) {
    std::optional<QUrl> chosen;
    int chosenScore = 0;
    for (const MailLink& link : links) {
        const QString text = fold(link.text);
        const QString address = link.url.toLower();
        bool excluded = false;
        for (const QString& w : linkExclusions())
            if (text.contains(w) || address.contains(w)) {
                excluded = true;
                break;
            }
        if (excluded) continue;
        int score = containsAny(text, linkWords()) ? 2 : 0;
        if (containsAny(address, linkWordsInAddress())) score += 1;
        if (score == 0) continue;
        if (!chosen || score > chosenScore) {
            const QUrl url = link.toUrl();
            if (!url.isValid()) continue;
            chosen = url;
            chosenScore = score;
        }
    }
    return chosen;
}

LoginCodeDetector::Result LoginCodeDetector::detect(const QString& subject, const QString& text,
                                                    const QList<MailLink>& links) {
    const QString body = withoutDiffs(text.left(graphemePrefix(text, bodyLimit)));
    const QString foldedSubject = fold(subject);
    const QString foldedBody = fold(body);
    const bool subjectMentions = containsAny(foldedSubject, codeWords());
    const bool mentioned = subjectMentions || containsAny(foldedBody, codeWords());
    if (mentioned) {
        Result result;
        result.code = bestCode(subject, foldedSubject, true, false);
        if (!result.code) result.code = bestCode(body, foldedBody, false, subjectMentions);
        result.link = signInLink(links);
        return result;
    }
    if (containsAny(foldedSubject, signInWords()) || containsAny(foldedBody, signInPhrases()))
        return {std::nullopt, signInLink(links)};
    return {};
}

}  // namespace velto
