#include "core/support/Trimming.h"

namespace velto {

namespace {
bool isTrimmable(QChar c) { return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space; }
}  // namespace

QString trimmedSpaces(const QString& text) {
    qsizetype from = 0, to = text.size();
    while (from < to && isTrimmable(text[from])) ++from;
    while (to > from && isTrimmable(text[to - 1])) --to;
    return text.mid(from, to - from);
}

}  // namespace velto
