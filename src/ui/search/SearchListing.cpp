#include "ui/search/SearchListing.h"

#include "core/search/SearchScorer.h"
#include "core/support/AppLocale.h"

#include <QLocale>
#include <QStringList>
#include <QUrl>

namespace velto {

QString search_texts::nothingFound(const QString& query) {
    return QStringLiteral("Nada encontrado para “") + query + QStringLiteral("”.");
}

namespace SearchListing {

QString trimmed(const QString& query) {
    qsizetype from = 0, to = query.size();
    auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (from < to && blank(query.at(from))) ++from;
    while (to > from && blank(query.at(to - 1))) --to;
    return query.mid(from, to - from);
}

std::optional<QString> noteSubtitle(const Note& note, const QString& query) {
    const QString& text = note.text;
    qsizetype at = 0;
    // Leading empty lines do not count as the first line.
    while (at < text.size() && text.at(at) == u'\n') ++at;
    const qsizetype lineEnd = text.indexOf(u'\n', at);
    if (lineEnd < 0) return std::nullopt;
    const QString body = text.mid(lineEnd + 1);
    if (body.trimmed().isEmpty()) return std::nullopt;
    return SearchScorer::snippet(query, body, kSnippetRadius);
}

QString clipDisplay(const ClipItem& item) {
    QString shown;
    if (item.text) {
        shown = *item.text;
    } else if (item.fileURLs) {
        QStringList names;
        for (const QUrl& url : *item.fileURLs) names.append(url.fileName());
        shown = names.join(QStringLiteral(", "));
    } else {
        shown = search_texts::image;
    }
    shown.replace(u'\n', u' ');
    return shown;
}

QString dueText(const QDateTime& due) {
    const QLocale& locale = appLocale();
    const QDateTime local = due.toLocalTime();
    return locale.toString(local.date(), QStringLiteral("d MMM yyyy")) + QStringLiteral(", ") +
           locale.toString(local.time(), QLocale::ShortFormat);
}

}  // namespace SearchListing

}  // namespace velto
