#pragma once

// What is read out of a note's text: its title line, its tags and its links, and the two
// character classes the notes use for trimming.
//
//   NoteParsing::tags(u"Plano #Projeto e #café\n#projeto"_s)   // {"projeto", "café"}
//   NoteParsing::links(u"www.a.com e b@c.org"_s)               // {http://www.a.com, mailto:b@c.org}

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace velto::NoteParsing {

// Blanks: the tab and every space character (Unicode Zs).
bool isBlank(char32_t c);
// White space and line breaks: the tab, U+000A to U+000D, U+0085 and every character of Unicode
// category Z (spaces, U+2028, U+2029).
bool isWhitespaceOrLineBreak(char32_t c);

QString trimmedBlanks(const QString& text);
QString trimmedWhitespace(const QString& text);
// Nothing left once white space and line breaks are trimmed.
bool isBlankText(const QString& text);

// The first non-empty line (lines end at LF, VT, FF, CR, CRLF, U+0085, U+2028, U+2029), blanks
// trimmed from both ends; empty when every line is empty.
QString title(const QString& text);

// Tags: a "#" at the very start of the text or right after a tab, LF, FF, CR or a Unicode Z
// character, followed by 1 to 40 letters, numbers, "_" or "-" (a longer run gives its first 40).
// Each is lower-cased without regard to the user's locale; each appears once (canonical
// equivalence), in order of first appearance. The regular-expression form of the rule:
inline constexpr const char* kTagPattern = R"((?:^|[\t\n\f\r\p{Z}])#([\p{L}\p{N}_-]{1,40}))";
QStringList tags(const QString& text);

// Links in text order, repeats kept: http and https addresses, "www." addresses (as http) and
// e-mail addresses (as mailto:). Punctuation that closes a sentence is left out of an address.
QList<QUrl> links(const QString& text);

}  // namespace velto::NoteParsing
