#include "system/fileprocessing/OfficeXmlReader.h"

#include <QHash>
#include <QRegularExpression>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QXmlStreamReader>

#include <vector>

namespace velto::OfficeXmlReader {

namespace {

// What a run of text looks like.
struct Look {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    double points = 12;
    bool pageBreakBefore = false;  // paragraph styles only

    QTextCharFormat format() const {
        QTextCharFormat f;
        f.setFontWeight(bold ? QFont::Bold : QFont::Normal);
        f.setFontItalic(italic);
        f.setFontUnderline(underline);
        f.setFontPointSize(points);
        return f;
    }
};

// Writes paragraphs one after another; the document's first, empty block takes the first.
class Writer {
public:
    explicit Writer(QTextDocument& document) : m_cursor(&document) {}

    void startParagraph(bool pageBreak = false) {
        QTextBlockFormat block;
        if (pageBreak || m_pageBreak) block.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        m_pageBreak = false;
        if (m_first) {
            m_cursor.setBlockFormat(block);
            m_first = false;
        } else {
            m_cursor.insertBlock(block);
        }
    }
    void text(const QString& text, const Look& look) {
        if (m_first) startParagraph();
        m_cursor.insertText(text, look.format());
    }
    void pageBreak() { m_pageBreak = true; }

private:
    QTextCursor m_cursor;
    bool m_first = true;
    bool m_pageBreak = false;
};

// --- Word -----------------------------------------------------------------------------------------

bool isWord(const QXmlStreamReader& r) {
    const auto ns = r.namespaceUri();
    return ns == QLatin1String("http://schemas.openxmlformats.org/wordprocessingml/2006/main") ||
           ns == QLatin1String("http://purl.oclc.org/ooxml/wordprocessingml/main");
}

QString wordValue(const QXmlStreamReader& r) {
    return r.attributes().value(r.namespaceUri().toString(), QLatin1String("val")).toString();
}

// A toggle such as <w:b/> or <w:b w:val="0"/>.
bool toggleOn(const QXmlStreamReader& r) {
    const QString value = wordValue(r);
    return !(value == QLatin1String("0") || value == QLatin1String("false") || value == QLatin1String("off") ||
             value == QLatin1String("none"));
}

// Heading styles read larger and bold.
Look paragraphLook(const QString& style) {
    Look look;
    const QString s = style.toLower();
    if (s == QLatin1String("title")) {
        look.bold = true;
        look.points = 20;
    } else if (s.startsWith(QLatin1String("heading"))) {
        const int level = s.mid(7).toInt();
        look.bold = true;
        look.points = level == 1 ? 16 : level == 2 ? 14 : 12;
    }
    return look;
}

// --- OpenDocument ----------------------------------------------------------------------------------

const QString kText = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:text:1.0");
const QString kStyle = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:style:1.0");
const QString kFo = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0");
const QString kOffice = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:office:1.0");

// Text properties layered over `base`.
Look withProperties(Look base, const QXmlStreamAttributes& a) {
    const QString weight = a.value(kFo, QLatin1String("font-weight")).toString();
    if (!weight.isEmpty()) base.bold = weight == QLatin1String("bold") || weight.toInt() >= 600;
    const QString style = a.value(kFo, QLatin1String("font-style")).toString();
    if (!style.isEmpty()) base.italic = style == QLatin1String("italic") || style == QLatin1String("oblique");
    const QString underline = a.value(kStyle, QLatin1String("text-underline-style")).toString();
    if (!underline.isEmpty()) base.underline = underline != QLatin1String("none");
    const QString size = a.value(kFo, QLatin1String("font-size")).toString();
    if (size.endsWith(QLatin1String("pt"))) {
        bool ok = false;
        const double points = size.chopped(2).toDouble(&ok);
        if (ok && points > 0 && points < 400) base.points = points;
    }
    return base;
}

// ODF folds runs of white space in text to one space; <text:s/> writes the others.
QString folded(const QString& text) {
    static const QRegularExpression space(QStringLiteral("[ \\t\\r\\n]+"));
    QString out = text;
    out.replace(space, QStringLiteral(" "));
    return out;
}

}  // namespace

bool readDocx(const QByteArray& xml, QTextDocument& document) {
    document.clear();
    Writer writer(document);
    QXmlStreamReader r(xml);
    bool body = false;
    bool inRun = false;
    bool inRunProperties = false;
    Look paragraph, run;
    while (!r.atEnd()) {
        const auto token = r.readNext();
        if (token == QXmlStreamReader::StartElement && isWord(r)) {
            const auto name = r.name();
            if (name == QLatin1String("body")) {
                body = true;
            } else if (!body) {
                continue;
            } else if (name == QLatin1String("p")) {
                writer.startParagraph();
                paragraph = Look{};
            } else if (name == QLatin1String("pStyle")) {
                paragraph = paragraphLook(wordValue(r));
            } else if (name == QLatin1String("r")) {
                inRun = true;
                run = paragraph;
            } else if (name == QLatin1String("rPr") && inRun) {
                inRunProperties = true;
            } else if (inRunProperties && name == QLatin1String("b")) {
                run.bold = toggleOn(r);
            } else if (inRunProperties && name == QLatin1String("i")) {
                run.italic = toggleOn(r);
            } else if (inRunProperties && name == QLatin1String("u")) {
                run.underline = toggleOn(r);
            } else if (inRunProperties && name == QLatin1String("sz")) {
                const int half = wordValue(r).toInt();
                if (half > 0 && half < 800) run.points = half / 2.0;
            } else if (name == QLatin1String("t") && inRun) {
                writer.text(r.readElementText(QXmlStreamReader::IncludeChildElements), run);
            } else if (name == QLatin1String("tab") && inRun) {
                writer.text(QStringLiteral("\t"), run);
            } else if ((name == QLatin1String("br") || name == QLatin1String("cr")) && inRun) {
                const QString type = r.attributes().value(r.namespaceUri().toString(), QLatin1String("type")).toString();
                if (type == QLatin1String("page")) {
                    writer.pageBreak();
                    writer.startParagraph();
                } else {
                    writer.text(QString(QChar::LineSeparator), run);
                }
            } else if (name == QLatin1String("noBreakHyphen") && inRun) {
                writer.text(QString(QChar(0x2011)), run);
            } else if (name == QLatin1String("del") || name == QLatin1String("instrText") ||
                       name == QLatin1String("footnoteReference")) {
                r.skipCurrentElement();
            }
        } else if (token == QXmlStreamReader::EndElement && isWord(r)) {
            if (r.name() == QLatin1String("r")) inRun = false;
            if (r.name() == QLatin1String("rPr")) inRunProperties = false;
        }
    }
    return !r.hasError() && body;
}

bool readOdt(const QByteArray& xml, QTextDocument& document) {
    document.clear();
    Writer writer(document);
    QXmlStreamReader r(xml);
    QHash<QString, Look> styles;
    QString styleName;      // the automatic style being read
    bool inText = false;
    std::vector<Look> looks;  // the open paragraphs and spans
    while (!r.atEnd()) {
        const auto token = r.readNext();
        if (token == QXmlStreamReader::StartElement) {
            const auto ns = r.namespaceUri();
            const auto name = r.name();
            const auto a = r.attributes();
            if (ns == kStyle && name == QLatin1String("style")) {
                styleName = a.value(kStyle, QLatin1String("name")).toString();
                styles.insert(styleName, Look{});
            } else if (ns == kStyle && name == QLatin1String("text-properties") && !styleName.isEmpty()) {
                styles[styleName] = withProperties(styles[styleName], a);
            } else if (ns == kStyle && name == QLatin1String("paragraph-properties") && !styleName.isEmpty()) {
                if (a.value(kFo, QLatin1String("break-before")) == QLatin1String("page"))
                    styles[styleName].pageBreakBefore = true;
            } else if (ns == kOffice && name == QLatin1String("text")) {
                inText = true;
            } else if (!inText) {
                continue;
            } else if (ns == kText && (name == QLatin1String("p") || name == QLatin1String("h"))) {
                Look look = styles.value(a.value(kText, QLatin1String("style-name")).toString());
                if (name == QLatin1String("h")) {
                    const int level = a.value(kText, QLatin1String("outline-level")).toInt();
                    look.bold = true;
                    look.points = std::max(look.points, level <= 1 ? 18.0 : level == 2 ? 16.0 : 14.0);
                }
                writer.startParagraph(look.pageBreakBefore);
                looks.assign(1, look);
            } else if (ns == kText && name == QLatin1String("span")) {
                const QString style = a.value(kText, QLatin1String("style-name")).toString();
                Look base = looks.empty() ? Look{} : looks.back();
                if (styles.contains(style)) {
                    const Look s = styles.value(style);
                    base.bold = base.bold || s.bold;
                    base.italic = base.italic || s.italic;
                    base.underline = base.underline || s.underline;
                    if (s.points != 12) base.points = s.points;
                }
                looks.push_back(base);
            } else if (ns == kText && name == QLatin1String("line-break")) {
                writer.text(QString(QChar::LineSeparator), looks.empty() ? Look{} : looks.back());
            } else if (ns == kText && name == QLatin1String("tab")) {
                writer.text(QStringLiteral("\t"), looks.empty() ? Look{} : looks.back());
            } else if (ns == kText && name == QLatin1String("s")) {
                const int count = std::clamp(a.value(kText, QLatin1String("c")).toInt(), 1, 1000);
                writer.text(QString(count, QLatin1Char(' ')), looks.empty() ? Look{} : looks.back());
            } else if ((ns == kText && (name == QLatin1String("note") || name == QLatin1String("tracked-changes") ||
                                        name == QLatin1String("sequence-decls"))) ||
                       (ns == kOffice && name == QLatin1String("annotation"))) {
                r.skipCurrentElement();
            }
        } else if (token == QXmlStreamReader::EndElement) {
            const auto ns = r.namespaceUri();
            const auto name = r.name();
            if (ns == kStyle && name == QLatin1String("style")) styleName.clear();
            else if (ns == kText && name == QLatin1String("span") && looks.size() > 1) looks.pop_back();
            else if (ns == kText && (name == QLatin1String("p") || name == QLatin1String("h"))) looks.clear();
        } else if (token == QXmlStreamReader::Characters && inText && !looks.empty()) {
            writer.text(folded(r.text().toString()), looks.back());
        }
    }
    return !r.hasError() && inText;
}

}  // namespace velto::OfficeXmlReader
