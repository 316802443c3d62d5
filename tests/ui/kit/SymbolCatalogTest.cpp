#include "support/TestEnvironment.h"
#include "ui/kit/SymbolCatalog.h"

#include <QDirIterator>
#include <QFile>
#include <QRawFont>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <map>

using namespace velto;

namespace {

// A symbol name as the program writes it: lower-case words joined by dots ("doc.on.doc", "trash").
const QRegularExpression kSymbolName(QStringLiteral("^[a-z0-9]+(\\.[a-z0-9]+)*$"));
const QRegularExpression kLiteral(QStringLiteral("\"((?:[^\"\\\\]|\\\\.)*)\""));

struct Use {
    QString name;
    int line;
};

// The string literals that name symbols: those on a line that speaks of a symbol
// (a `symbol` field or argument, a kSomethingSymbol constant, a SymbolView...).
std::vector<Use> symbolLiterals(const QString& source) {
    std::vector<Use> out;
    const QStringList lines = source.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        const QString code = line.section(QStringLiteral("//"), 0, 0);
        QString outsideLiterals = code;
        outsideLiterals.replace(kLiteral, QString());
        if (!outsideLiterals.contains(QLatin1String("symbol"), Qt::CaseInsensitive)) continue;
        auto it = kLiteral.globalMatch(code);
        while (it.hasNext()) {
            const QString text = it.next().captured(1);
            // The word "symbol" itself is a key or field name ("symbol": in stored records), no glyph.
            if (text == QLatin1String("symbol") || text == QLatin1String("symbols")) continue;
            if (kSymbolName.match(text).hasMatch()) out.push_back({text, i + 1});
        }
    }
    return out;
}

std::map<QString, char32_t> installedCodepoints() {
    // The icon font's own name → codepoint list, shipped with the font.
    QFile f(QStringLiteral("/usr/share/fonts-material-design-icons-iconfont/scss/_variables.scss"));
    std::map<QString, char32_t> out;
    if (!f.open(QIODevice::ReadOnly)) return out;
    const QRegularExpression row(QStringLiteral("\"([a-z0-9_]+)\":\\s*([0-9a-f]+)"));
    auto it = row.globalMatch(QString::fromUtf8(f.readAll()));
    while (it.hasNext()) {
        const auto m = it.next();
        out[m.captured(1)] = static_cast<char32_t>(m.captured(2).toUInt(nullptr, 16));
    }
    return out;
}

}  // namespace

TEST(SymbolCatalog, TableIsSortedAndUnique) {
    ASSERT_GT(kit::SymbolCatalog::end() - kit::SymbolCatalog::begin(), 250);
    for (const auto* e = kit::SymbolCatalog::begin() + 1; e != kit::SymbolCatalog::end(); ++e)
        EXPECT_LT((e - 1)->symbol, e->symbol) << std::string(e->symbol);
    for (const auto* e = kit::SymbolCatalog::begin(); e != kit::SymbolCatalog::end(); ++e) {
        const QString name = QString::fromUtf8(e->symbol.data(), static_cast<qsizetype>(e->symbol.size()));
        EXPECT_TRUE(kit::SymbolCatalog::contains(name)) << name.toStdString();
        EXPECT_EQ(kit::SymbolCatalog::glyph(name), e->codepoint);
    }
}

TEST(SymbolCatalog, LookupAndFallback) {
    EXPECT_EQ(kit::SymbolCatalog::glyph(u"doc.on.doc"), 0xe14dU);   // content_copy
    EXPECT_EQ(kit::SymbolCatalog::glyph(u"play.fill"), 0xe037U);    // play_arrow
    EXPECT_EQ(kit::SymbolCatalog::glyph(u"folder"), 0xe2c7U);
    EXPECT_FALSE(kit::SymbolCatalog::contains(u"no.such.symbol"));
    EXPECT_EQ(kit::SymbolCatalog::glyph(u"no.such.symbol"), kit::SymbolCatalog::kFallback);
    EXPECT_EQ(kit::SymbolCatalog::glyph(u""), kit::SymbolCatalog::kFallback);
}

TEST(SymbolCatalog, GlyphsExistInTheInstalledFont) {
    ASSERT_TRUE(kit::SymbolCatalog::loadFont()) << kit::SymbolCatalog::kFontPath;
    const auto codepoints = installedCodepoints();
    ASSERT_FALSE(codepoints.empty());
    QRawFont raw(QString::fromLatin1(kit::SymbolCatalog::kFontPath), 24);
    ASSERT_TRUE(raw.isValid());
    for (const auto* e = kit::SymbolCatalog::begin(); e != kit::SymbolCatalog::end(); ++e) {
        const QString material = QString::fromUtf8(e->material.data(), static_cast<qsizetype>(e->material.size()));
        auto it = codepoints.find(material);
        ASSERT_NE(it, codepoints.end()) << material.toStdString();
        EXPECT_EQ(it->second, e->codepoint) << material.toStdString();
        EXPECT_TRUE(raw.supportsCharacter(static_cast<uint>(e->codepoint))) << material.toStdString();
    }
    EXPECT_TRUE(raw.supportsCharacter(static_cast<uint>(kit::SymbolCatalog::kFallback)));
}

TEST(SymbolCatalog, ScannerFindsSymbolLiterals) {
    const QString sample = QStringLiteral(
        "auto* a = new SymbolView(QStringLiteral(\"folder\"), 10.5);\n"
        "const char* const kRetrySymbol = \"arrow.clockwise\";\n"
        "button->setSymbol(\"made.up.glyph\"); // \"ignored.in.comment\"\n"
        "setText(\"not.a.symbol\");\n"
        "event.symbol = json::field<QString>(j, \"symbol\");\n"
        "m_symbol = \"Mostrar no Finder\";\n");
    const auto uses = symbolLiterals(sample);
    ASSERT_EQ(uses.size(), 3u);
    EXPECT_EQ(uses[0].name, QStringLiteral("folder"));
    EXPECT_EQ(uses[1].name, QStringLiteral("arrow.clockwise"));
    EXPECT_EQ(uses[2].name, QStringLiteral("made.up.glyph"));
    EXPECT_EQ(uses[2].line, 3);
    EXPECT_FALSE(kit::SymbolCatalog::contains(uses[2].name));   // what the next test would report
}

TEST(SymbolCatalog, EverySymbolTheSourcesUseIsMapped) {
    int scanned = 0;
    std::vector<std::string> missing;
    QDirIterator files(test::sourceDir() + QStringLiteral("/src"), {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                       QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        if (path.endsWith(QLatin1String("/SymbolTable.cpp"))) continue;   // the table itself
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
        for (const Use& use : symbolLiterals(QString::fromUtf8(f.readAll()))) {
            ++scanned;
            if (!kit::SymbolCatalog::contains(use.name))
                missing.push_back(path.toStdString() + ":" + std::to_string(use.line) + " " + use.name.toStdString());
        }
    }
    // The kit itself names several symbols, so a scan that finds none is broken.
    EXPECT_GE(scanned, 7);
    EXPECT_TRUE(missing.empty()) << ::testing::PrintToString(missing);
}
