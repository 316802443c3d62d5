#include "core/calendar/ICSWriter.h"

#include "core/calendar/ICSParser.h"

#include <QList>
#include <QStringView>

#include <algorithm>

namespace velto::ics {

namespace {

constexpr qsizetype kLineOctets = 75;

// One content line, folded: a continuation starts with a blank, which counts in its 75 octets.
void appendLine(QString& out, QStringView line) {
    const QByteArray utf8 = line.toUtf8();
    qsizetype from = 0;
    qsizetype room = kLineOctets;
    while (utf8.size() - from > room) {
        qsizetype cut = from + room;
        // A cut before a continuation byte would split a character: back to where it starts.
        while (cut > from && (static_cast<uchar>(utf8[cut]) & 0xC0) == 0x80) --cut;
        out += QString::fromUtf8(utf8.constData() + from, cut - from);
        out += QLatin1String("\r\n ");
        from = cut;
        room = kLineOctets - 1;
    }
    out += QString::fromUtf8(utf8.constData() + from, utf8.size() - from);
    out += QLatin1String("\r\n");
}

// A TEXT value: backslash, comma, semicolon and line ends escaped; CR LF is one line end. Other
// control characters are not allowed in TEXT and are left out.
QString escaped(QStringView text) {
    QString out;
    out.reserve(text.size() + 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        switch (c) {
        case u'\\': out += QLatin1String("\\\\"); break;
        case u',': out += QLatin1String("\\,"); break;
        case u';': out += QLatin1String("\\;"); break;
        case u'\r':
            if (i + 1 < text.size() && text[i + 1] == QLatin1Char('\n')) break;
            [[fallthrough]];
        case u'\n': out += QLatin1String("\\n"); break;
        default:
            if (c == u'\t' || (c >= 0x20 && c != 0x7f)) out += QChar(c);
        }
    }
    return out;
}

QString dateText(QDate d) { return QString::asprintf("%04d%02d%02d", d.year(), d.month(), d.day()); }

QString wallText(const QDateTime& t) {
    const QTime time = t.time();
    return dateText(t.date()) + QString::asprintf("T%02d%02d%02d", time.hour(), time.minute(), time.second());
}

QString utcText(const QDateTime& t) { return wallText(t.toUTC()) + QLatin1Char('Z'); }

QString event(const QString& uid, const QString& title, const QString& start, const QString& end,
              const QDateTime& stamp) {
    QString out;
    appendLine(out, u"BEGIN:VEVENT");
    appendLine(out, QLatin1String("UID:") + escaped(uid));
    appendLine(out, QLatin1String("DTSTAMP:") + utcText(stamp));
    appendLine(out, QLatin1String("DTSTART") + start);
    appendLine(out, QLatin1String("DTEND") + end);
    appendLine(out, QLatin1String("SUMMARY:") + escaped(title));
    appendLine(out, u"END:VEVENT");
    return out;
}

// An unfolded content line and the physical lines it was read from.
struct Line {
    QList<QStringView> physical;
    QString text;
};

// The text's content lines, unfolded as the reader unfolds them; empty lines left out.
QList<Line> contentLines(QStringView text) {
    QList<Line> lines;
    QList<QStringView> physical;
    ICSParser::forEachUnfoldedLine(
        text,
        [&](QStringView line) {
            if (!line.isEmpty()) lines.append(Line{physical, line.toString()});
            physical.clear();
        },
        [&](QStringView line) { physical.append(line); });
    return lines;
}

// A content line's name, its parameters as written ("TZID=Europe/Berlin") and its value.
struct Head {
    QStringView name;
    QList<QStringView> params;
    QStringView value;
};

std::optional<Head> headOf(QStringView line) {
    Head head;
    bool named = false;
    bool quoted = false;
    qsizetype pieceStart = 0;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (c == QLatin1Char('"')) {
            quoted = !quoted;
            continue;
        }
        if (quoted || (c != QLatin1Char(';') && c != QLatin1Char(':'))) continue;
        const QStringView piece = line.sliced(pieceStart, i - pieceStart);
        if (!named) {
            head.name = piece;
            named = true;
        } else if (!piece.isEmpty()) {
            head.params.append(piece);
        }
        pieceStart = i + 1;
        if (c == QLatin1Char(':')) {
            head.value = line.sliced(i + 1);
            return head;
        }
    }
    return std::nullopt;
}

bool is(QStringView name, QLatin1String expected) { return name.trimmed().compare(expected, Qt::CaseInsensitive) == 0; }

QStringView keyOf(QStringView param) {
    const qsizetype eq = param.indexOf(QLatin1Char('='));
    return eq < 0 ? param : param.first(eq);
}

QStringView valueOf(QStringView param) {
    const qsizetype eq = param.indexOf(QLatin1Char('='));
    if (eq < 0) return {};
    QStringView v = param.sliced(eq + 1).trimmed();
    if (v.size() >= 2 && v.front() == QLatin1Char('"') && v.back() == QLatin1Char('"')) v = v.sliced(1, v.size() - 2);
    return v;
}

bool isBoundary(const std::optional<Head>& head, QLatin1String which) {
    return head && is(head->name, which) && is(head->value, QLatin1String("VEVENT"));
}

// The parameters to keep when a date property is written again: all but its form's.
QString keptDateParams(const std::optional<Head>& head) {
    QString out;
    if (!head) return out;
    for (QStringView p : head->params) {
        const QStringView key = keyOf(p);
        if (is(key, QLatin1String("TZID")) || is(key, QLatin1String("VALUE"))) continue;
        out += QLatin1Char(';');
        out += p;
    }
    return out;
}

}  // namespace

QString newEvent(const QString& uid, const QString& title, const QDateTime& start, const QDateTime& end,
                 const QDateTime& stamp) {
    return event(uid, title, QLatin1Char(':') + utcText(start), QLatin1Char(':') + utcText(end), stamp);
}

std::pair<QDate, QDate> wholeDays(const QDateTime& start, const QDateTime& end) {
    const QDateTime localEnd = end.toLocalTime();
    const QDate first = start.toLocalTime().date();
    QDate last = localEnd.date();
    if (localEnd.time() != QTime(0, 0)) last = last.addDays(1);
    if (last <= first) last = first.addDays(1);
    return {first, last};
}

std::optional<QString> changedEvent(const QString& vevent, const QString& title, const QDateTime& start,
                                    const QDateTime& end, std::optional<std::pair<QDate, QDate>> days,
                                    const QTimeZone& zone) {
    const QList<Line> lines = contentLines(vevent);
    QList<std::optional<Head>> heads;
    heads.reserve(lines.size());
    for (const Line& line : lines) heads.append(headOf(line.text));

    // The first closed VEVENT; a second BEGIN before its END starts over, as the reader does.
    qsizetype first = -1;
    qsizetype last = -1;
    for (qsizetype i = 0; i < lines.size() && last < 0; ++i) {
        if (isBoundary(heads[i], QLatin1String("BEGIN"))) first = i;
        else if (first >= 0 && isBoundary(heads[i], QLatin1String("END"))) last = i;
    }
    if (last < 0) return std::nullopt;

    // The event's own lines, outside its alarms and other blocks.
    QList<bool> own(lines.size(), false);
    qsizetype dtstart = -1, dtend = -1, duration = -1, summary = -1;
    int depth = 0;
    for (qsizetype i = first + 1; i < last; ++i) {
        const auto& head = heads[i];
        if (!head) continue;
        if (is(head->name, QLatin1String("BEGIN"))) {
            ++depth;
        } else if (is(head->name, QLatin1String("END"))) {
            depth = std::max(0, depth - 1);
        } else if (depth == 0) {
            own[i] = true;
            const auto note = [&](qsizetype& at, QLatin1String name) {
                if (at < 0 && is(head->name, name)) at = i;
            };
            note(dtstart, QLatin1String("DTSTART"));
            note(dtend, QLatin1String("DTEND"));
            note(duration, QLatin1String("DURATION"));
            note(summary, QLatin1String("SUMMARY"));
        }
    }

    // The form of the new times, after the old start's.
    QString form;
    QString startValue;
    QString endValue;
    const std::optional<Head> oldStart = dtstart >= 0 ? heads[dtstart] : std::nullopt;
    QStringView tzid;
    bool isDate = false;
    if (oldStart) {
        const QStringView value = oldStart->value.trimmed();
        isDate = value.size() == 8 && !value.contains(QLatin1Char('T'));
        for (QStringView p : oldStart->params) {
            if (is(keyOf(p), QLatin1String("TZID"))) tzid = p;
            else if (is(keyOf(p), QLatin1String("VALUE"))) isDate = is(valueOf(p), QLatin1String("DATE"));
        }
    }
    if (isDate) {
        if (!days) days = wholeDays(start, end);
        form = QStringLiteral(";VALUE=DATE");
        startValue = dateText(days->first);
        endValue = dateText(days->second);
    } else if (!tzid.isEmpty() && zone.isValid()) {
        form = QLatin1Char(';') + tzid.toString();
        startValue = wallText(start.toTimeZone(zone));
        endValue = wallText(end.toTimeZone(zone));
    } else {
        startValue = utcText(start);
        endValue = utcText(end);
    }
    const QString newStart = QLatin1String("DTSTART") + form + keptDateParams(oldStart) + QLatin1Char(':') + startValue;
    const QString newEnd = QLatin1String("DTEND") + form + keptDateParams(dtend >= 0 ? heads[dtend] : std::nullopt) +
                           QLatin1Char(':') + endValue;
    QString summaryParams;
    if (summary >= 0)
        for (QStringView p : heads[summary]->params) {
            summaryParams += QLatin1Char(';');
            summaryParams += p;
        }
    const QString newSummary = QLatin1String("SUMMARY") + summaryParams + QLatin1Char(':') + escaped(title);

    QString out;
    bool wroteStart = false, wroteEnd = false, wroteSummary = false;
    const auto writeStart = [&] {
        appendLine(out, newStart);
        wroteStart = true;
        // With neither DTEND nor DURATION there is no place of its own for the end.
        if (dtend < 0 && duration < 0) {
            appendLine(out, newEnd);
            wroteEnd = true;
        }
    };
    const auto keep = [&](const Line& line) {
        for (QStringView physical : line.physical) {
            out += physical;
            out += QLatin1String("\r\n");
        }
    };
    for (qsizetype i = first; i <= last; ++i) {
        const auto& head = heads[i];
        // Missing properties go before the first block inside the event, or before its end.
        if (i == last || (i > first && !own[i] && head && is(head->name, QLatin1String("BEGIN")))) {
            if (!wroteStart) writeStart();
            if (!wroteEnd) {
                appendLine(out, newEnd);
                wroteEnd = true;
            }
            if (!wroteSummary) {
                appendLine(out, newSummary);
                wroteSummary = true;
            }
        }
        if (!own[i]) {
            keep(lines[i]);
            continue;
        }
        // Each replaced property is written once, where its first line stood; repeats go.
        if (is(head->name, QLatin1String("DTSTART"))) {
            if (!wroteStart) writeStart();
        } else if (is(head->name, QLatin1String("DTEND")) || is(head->name, QLatin1String("DURATION"))) {
            if (!wroteEnd && (i == dtend || (dtend < 0 && i == duration))) {
                appendLine(out, newEnd);
                wroteEnd = true;
            }
        } else if (is(head->name, QLatin1String("SUMMARY"))) {
            if (!wroteSummary) {
                appendLine(out, newSummary);
                wroteSummary = true;
            }
        } else {
            keep(lines[i]);
        }
    }
    return out;
}

}  // namespace velto::ics
