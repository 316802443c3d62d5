#include "system/fileprocessing/RtfReader.h"

#include "core/support/Windows1252.h"

#include <QSet>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

#include <vector>

namespace velto::RtfReader {

namespace {

// An undefined code-page byte is damage, not a control character.
QChar fromCp1252(int byte) { return QChar(windows1252::characterOrReplacement(uchar(byte))); }

// Destinations whose content is not text of the document.
const QSet<QByteArray>& skippedDestinations() {
    static const QSet<QByteArray> names{
        "fonttbl",   "colortbl",   "stylesheet", "info",        "pict",      "header",     "headerl",
        "headerr",   "headerf",    "footer",     "footerl",     "footerr",   "footerf",    "fldinst",
        "listtable", "listoverridetable", "rsidtbl", "generator", "themedata", "colorschememapping",
        "latentstyles", "datastore", "xmlnstbl", "object", "objdata", "nonshppict", "shpinst", "bkmkstart",
        "bkmkend",   "filetbl",    "revtbl",     "pgdsctbl",    "operator",  "author",     "title",
        "comment",   "doccomm",    "template",   "company",     "keywords",  "subject",    "NeXTGraphic"};
    return names;
}

struct State {
    bool skip = false;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    int halfPoints = 24;
    int unicodeSkip = 1;
};

class Reader {
public:
    Reader(const QByteArray& rtf, QTextDocument& document) : m_rtf(rtf), m_cursor(&document) {}

    bool run() {
        if (!m_rtf.startsWith("{\\rtf")) return false;
        m_states.push_back(State{});
        while (m_at < m_rtf.size()) {
            const char c = m_rtf[m_at];
            if (c == '{') {
                ++m_at;
                m_states.push_back(m_states.back());
                m_destinationStart = true;
            } else if (c == '}') {
                ++m_at;
                if (m_states.size() > 1) m_states.pop_back();
                m_destinationStart = false;
            } else if (c == '\\') {
                control();
            } else if (c == '\r' || c == '\n') {
                ++m_at;
            } else {
                ++m_at;
                m_destinationStart = false;
                text(QChar(uchar(c) < 0x80 ? QChar(c) : fromCp1252(uchar(c))));
            }
        }
        return true;
    }

private:
    State& state() { return m_states.back(); }

    void text(QChar c) {
        if (state().skip) return;
        if (m_pendingBlock) {
            insertBlock();
            m_pendingBlock = false;
        }
        QTextCharFormat format;
        format.setFontWeight(state().bold ? QFont::Bold : QFont::Normal);
        format.setFontItalic(state().italic);
        format.setFontUnderline(state().underline);
        format.setFontPointSize(state().halfPoints / 2.0);
        m_cursor.insertText(QString(c), format);
    }

    void insertBlock() {
        QTextBlockFormat block;
        if (m_pendingPageBreak) block.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        m_pendingPageBreak = false;
        m_cursor.insertBlock(block);
    }

    // The paragraph ends; the next one starts with the next text, so a final \par adds no line.
    void paragraph() {
        if (state().skip) return;
        if (m_pendingBlock) insertBlock();
        m_pendingBlock = true;
    }

    void control() {
        ++m_at;  // the backslash
        if (m_at >= m_rtf.size()) return;
        const char c = m_rtf[m_at];
        if (!std::isalpha(uchar(c))) {
            ++m_at;
            const bool first = m_destinationStart;
            m_destinationStart = false;
            switch (c) {
            case '\\': case '{': case '}': text(QChar(c)); break;
            case '~': text(QChar(0x00A0)); break;
            case '_': text(QChar(0x2011)); break;
            case '-': break;  // optional hyphen
            case '*':
                // An ignorable destination: skipped unless known, and none are needed here.
                if (first) state().skip = true;
                break;
            case '\'': {
                const QByteArray hex = m_rtf.mid(m_at, 2);
                m_at += 2;
                bool ok = false;
                const int byte = hex.toInt(&ok, 16);
                if (ok) text(fromCp1252(byte));
                break;
            }
            case '\r': case '\n': paragraph(); break;
            default: break;
            }
            return;
        }
        const qsizetype start = m_at;
        while (m_at < m_rtf.size() && std::isalpha(uchar(m_rtf[m_at]))) ++m_at;
        const QByteArray word = m_rtf.mid(start, m_at - start);
        std::optional<int> parameter;
        if (m_at < m_rtf.size() && (m_rtf[m_at] == '-' || std::isdigit(uchar(m_rtf[m_at])))) {
            const qsizetype numberStart = m_at;
            ++m_at;
            while (m_at < m_rtf.size() && std::isdigit(uchar(m_rtf[m_at])) && m_at - numberStart < 10) ++m_at;
            parameter = m_rtf.mid(numberStart, m_at - numberStart).toInt();
        }
        if (m_at < m_rtf.size() && m_rtf[m_at] == ' ') ++m_at;
        const bool first = m_destinationStart;
        m_destinationStart = false;
        controlWord(word, parameter, first);
    }

    void controlWord(const QByteArray& word, std::optional<int> parameter, bool destination) {
        const bool on = !parameter || *parameter != 0;
        if (destination && skippedDestinations().contains(word)) {
            state().skip = true;
            return;
        }
        if (word == "par" || word == "sect") paragraph();
        else if (word == "line") text(QChar::LineSeparator);
        else if (word == "page") {
            paragraph();
            if (!state().skip) m_pendingPageBreak = true;
        } else if (word == "tab") text(QLatin1Char('\t'));
        else if (word == "b") state().bold = on;
        else if (word == "i") state().italic = on;
        else if (word == "ul") state().underline = on;
        else if (word == "ulnone") state().underline = false;
        else if (word == "fs" && parameter && *parameter > 0) state().halfPoints = std::min(*parameter, 400);
        else if (word == "plain") {
            const bool skip = state().skip;
            const int uc = state().unicodeSkip;
            state() = State{};
            state().skip = skip;
            state().unicodeSkip = uc;
        } else if (word == "uc" && parameter) state().unicodeSkip = std::clamp(*parameter, 0, 10);
        else if (word == "u" && parameter) {
            const char16_t unit = char16_t(*parameter < 0 ? *parameter + 65536 : *parameter);
            text(QChar(unit));
            m_toSkip = state().unicodeSkip;
            skipFallback();
        } else if (word == "emdash") text(QChar(0x2014));
        else if (word == "endash") text(QChar(0x2013));
        else if (word == "bullet") text(QChar(0x2022));
        else if (word == "lquote") text(QChar(0x2018));
        else if (word == "rquote") text(QChar(0x2019));
        else if (word == "ldblquote") text(QChar(0x201C));
        else if (word == "rdblquote") text(QChar(0x201D));
        else if (word == "cell" || word == "nestcell") text(QLatin1Char('\t'));
        else if (word == "row" || word == "nestrow") paragraph();
    }

    // Skips the fallback characters right after a \u: plain bytes or \'hh escapes.
    void skipFallback() {
        while (m_toSkip > 0 && m_at < m_rtf.size()) {
            const char c = m_rtf[m_at];
            if (c == '\\' && m_at + 1 < m_rtf.size() && m_rtf[m_at + 1] == '\'') {
                m_at += 4;
            } else if (c == '{' || c == '}' || c == '\\') {
                break;
            } else {
                ++m_at;
            }
            --m_toSkip;
        }
        m_toSkip = 0;
    }

    const QByteArray& m_rtf;
    QTextCursor m_cursor;
    qsizetype m_at = 0;
    std::vector<State> m_states;
    bool m_destinationStart = false;
    bool m_pendingBlock = false;
    bool m_pendingPageBreak = false;
    int m_toSkip = 0;
};

}  // namespace

bool read(const QByteArray& rtf, QTextDocument& document) {
    document.clear();
    return Reader(rtf, document).run();
}

}  // namespace velto::RtfReader
