#include "system/fileprocessing/TextExport.h"

#include <QStringList>

namespace velto::TextExport {

namespace {

// Characters XML 1.0 cannot hold at all (most C0 controls) are dropped.
QString xmlText(const QString& text) {
    QString clean;
    clean.reserve(text.size());
    for (QChar c : text) {
        const ushort u = c.unicode();
        if (u < 0x20 && u != '\t') continue;
        if (u == 0xFFFE || u == 0xFFFF) continue;
        clean += c;
    }
    return clean.toHtmlEscaped();
}

QString rtfEscaped(const QString& line) {
    QString out;
    for (QChar c : line) {
        const ushort u = c.unicode();
        if (c == QLatin1Char('\\') || c == QLatin1Char('{') || c == QLatin1Char('}')) {
            out += QLatin1Char('\\');
            out += c;
        } else if (c == QLatin1Char('\t')) {
            out += QStringLiteral("\\tab ");
        } else if (u < 0x20) {
            continue;
        } else if (u < 0x80) {
            out += c;
        } else {
            // RTF's \u takes a signed 16-bit number; "?" stands in for readers without Unicode.
            out += QStringLiteral("\\u%1?").arg(qint16(u));
        }
    }
    return out;
}

}  // namespace

std::vector<QStringList> paragraphs(const QString& text) {
    std::vector<QStringList> result;
    QStringList current;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        if (line.trimmed().isEmpty()) {
            if (!current.isEmpty()) result.push_back(current);
            current.clear();
        } else {
            current << line;
        }
    }
    if (!current.isEmpty()) result.push_back(current);
    return result;
}

QByteArray plainText(const QString& text) { return text.toUtf8(); }

QByteArray rtf(const QString& text) {
    QString out = QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\uc1\\deff0{\\fonttbl{\\f0\\fswiss Helvetica;}}\n\\f0\\fs24\n");
    for (const QString& line : text.split(QLatin1Char('\n'))) out += rtfEscaped(line) + QStringLiteral("\\par\n");
    out += QLatin1Char('}');
    return out.toLatin1();
}

QByteArray html(const QString& text, const QString& title) {
    QString out = QStringLiteral("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>%1</title>\n</head>\n<body>\n")
                      .arg(xmlText(title));
    for (const QStringList& lines : paragraphs(text)) {
        QStringList escaped;
        for (const QString& line : lines) escaped << xmlText(line);
        out += QStringLiteral("<p>") + escaped.join(QStringLiteral("<br>\n")) + QStringLiteral("</p>\n");
    }
    out += QStringLiteral("</body>\n</html>\n");
    return out.toUtf8();
}

std::vector<std::pair<QString, QByteArray>> docxPackage(const QString& text) {
    QString body;
    for (const QStringList& lines : paragraphs(text)) {
        body += QStringLiteral("<w:p>");
        for (int i = 0; i < lines.size(); ++i) {
            if (i > 0) body += QStringLiteral("<w:r><w:br/></w:r>");
            body += QStringLiteral("<w:r><w:t xml:space=\"preserve\">") + xmlText(lines[i]) + QStringLiteral("</w:t></w:r>");
        }
        body += QStringLiteral("</w:p>");
    }
    const QString document =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                       "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
                       "<w:body>%1<w:sectPr><w:pgSz w:w=\"11906\" w:h=\"16838\"/>"
                       "<w:pgMar w:top=\"1134\" w:right=\"1134\" w:bottom=\"1134\" w:left=\"1134\" w:header=\"708\" "
                       "w:footer=\"708\" w:gutter=\"0\"/></w:sectPr></w:body></w:document>")
            .arg(body);
    const QByteArray types =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
        "<Override PartName=\"/word/document.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
        "</Types>";
    const QByteArray rels =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
        "Target=\"word/document.xml\"/></Relationships>";
    return {{QStringLiteral("[Content_Types].xml"), types},
            {QStringLiteral("_rels/.rels"), rels},
            {QStringLiteral("word/document.xml"), document.toUtf8()}};
}

}  // namespace velto::TextExport
