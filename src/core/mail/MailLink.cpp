#include "core/mail/MailLink.h"

#include <array>

namespace velto {

namespace {

constexpr bool isAlpha(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
constexpr bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
constexpr bool isHex(char16_t c) { return isDigit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'); }
constexpr bool isUnreserved(char16_t c) { return isAlpha(c) || isDigit(c) || c == u'-' || c == u'.' || c == u'_' || c == u'~'; }
constexpr bool isSubDelim(char16_t c) {
    switch (c) {
    case u'!': case u'$': case u'&': case u'\'': case u'(': case u')':
    case u'*': case u'+': case u',': case u';': case u'=': return true;
    default: return false;
    }
}
// Letters beyond ASCII (IRI characters): anything but controls and blanks.
constexpr bool isWide(char16_t c) { return c >= 0xA0 && c != 0x2028 && c != 0x2029 && !(c >= 0xFFF0); }

// Which ASCII characters a part may hold besides percent escapes: bit 0 in a host, bit 1 in
// user information, bit 2 in a path, bit 3 in a query or fragment.
enum Part : quint8 { hostPart = 1, userPart = 2, pathPart = 4, queryPart = 8 };

constexpr std::array<quint8, 128> makeAllowed() {
    std::array<quint8, 128> t{};
    for (int c = 0; c < 128; ++c) {
        const auto u = static_cast<char16_t>(c);
        quint8 bits = 0;
        if (isUnreserved(u) || isSubDelim(u)) bits = hostPart | userPart | pathPart | queryPart;
        if (u == u':') bits |= userPart | pathPart | queryPart;
        if (u == u'@') bits |= pathPart | queryPart;
        if (u == u'/') bits |= pathPart | queryPart;
        if (u == u'?') bits |= queryPart;
        t[c] = bits;
    }
    return t;
}
constexpr auto kAllowed = makeAllowed();

bool validRun(QStringView run, Part part) {
    const qsizetype n = run.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = run[i].unicode();
        if (c < 128) {
            if (kAllowed[c] & part) continue;
            if (c == u'%' && i + 2 < n && isHex(run[i + 1].unicode()) && isHex(run[i + 2].unicode())) {
                i += 2;
                continue;
            }
            return false;
        }
        if (!isWide(c)) return false;
    }
    return true;
}

bool validHost(QStringView host) {
    if (host.startsWith(u'[')) {
        if (!host.endsWith(u']') || host.size() < 3) return false;
        for (QChar c : host.mid(1, host.size() - 2)) {
            const char16_t u = c.unicode();
            if (!(isHex(u) || u == u':' || u == u'.' || u == u'v' || u == u'V' || isUnreserved(u) || isSubDelim(u)))
                return false;
        }
        return true;
    }
    return validRun(host, hostPart);
}

}  // namespace

bool MailLink::isWebAddress(QStringView address) {
    const qsizetype colon = address.indexOf(u':');
    if (colon < 0) return false;
    const QStringView scheme = address.left(colon);
    if (scheme.compare(u"http", Qt::CaseInsensitive) != 0 && scheme.compare(u"https", Qt::CaseInsensitive) != 0)
        return false;
    QStringView rest = address.mid(colon + 1);

    QStringView fragment, query;
    if (const qsizetype hash = rest.indexOf(u'#'); hash >= 0) {
        fragment = rest.mid(hash + 1);
        rest = rest.left(hash);
        if (!validRun(fragment, queryPart)) return false;
    }
    if (const qsizetype question = rest.indexOf(u'?'); question >= 0) {
        query = rest.mid(question + 1);
        rest = rest.left(question);
        if (!validRun(query, queryPart)) return false;
    }
    QStringView path = rest;
    if (rest.startsWith(u"//")) {
        QStringView authority = rest.mid(2);
        const qsizetype slash = authority.indexOf(u'/');
        path = slash >= 0 ? authority.mid(slash) : QStringView();
        if (slash >= 0) authority = authority.left(slash);
        if (const qsizetype at = authority.lastIndexOf(u'@'); at >= 0) {
            if (!validRun(authority.left(at), userPart)) return false;
            authority = authority.mid(at + 1);
        }
        QStringView host = authority;
        // A port: digits after the last ":" outside an IP literal.
        const qsizetype portColon = authority.lastIndexOf(u':');
        if (portColon >= 0 && portColon > authority.lastIndexOf(u']')) {
            for (QChar c : authority.mid(portColon + 1))
                if (!isDigit(c.unicode())) return false;
            host = authority.left(portColon);
        }
        if (!validHost(host)) return false;
    }
    return validRun(path, pathPart);
}

}  // namespace velto
