// The floating search window: its scopes and texts, the found files' rows, the home-folder walk,
// and the controller on a manual clock (Esc, closing and reopening, running and revealing rows).

#include "core/clipboard/ClipboardStore.h"
#include "core/support/Clock.h"
#include "support/FakeModule.h"
#include "support/MemoryPlatform.h"
#include "support/Printers.h"
#include "support/RecordingCommands.h"
#include "SearchWorld.h"
#include "support/TestEnvironment.h"
#include "ui/kit/Fonts.h"
#include "ui/kit/PlaceholderFit.h"
#include "ui/kit/Transition.h"
#include "ui/notch/ModuleRegistry.h"
#include "ui/search/FileSearch.h"
#include "ui/search/FloatingSearch.h"
#include "ui/search/FloatingSearchListing.h"
#include "ui/search/SearchEngine.h"

#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using namespace velto;
using FloatingSearchListing::Scope;

namespace {

TEST(FloatingSearchListing, ScopesPlaceholdersAndEmptyLines) {
    EXPECT_EQ(FloatingSearchListing::offeredScopes(false), (std::vector<Scope>{Scope::velto, Scope::files}));
    EXPECT_EQ(FloatingSearchListing::nextScope(Scope::velto, false), Scope::files);
    EXPECT_EQ(FloatingSearchListing::nextScope(Scope::files, false), Scope::velto);
    EXPECT_EQ(FloatingSearchListing::nextScope(Scope::files, true), Scope::app);
    EXPECT_EQ(FloatingSearchListing::nextScope(Scope::app, true), Scope::velto);
    EXPECT_EQ(FloatingSearchListing::placeholder(Scope::app, QStringLiteral("Editor de texto")),
              "O que o Editor de texto deve fazer?");
    EXPECT_EQ(FloatingSearchListing::placeholder(Scope::app, std::nullopt), "O que o app deve fazer?");
    EXPECT_EQ(FloatingSearchListing::placeholder(Scope::velto, std::nullopt),
              "Buscar notas, clipboard, capturas e comandos");

    struct Case {
        Scope scope;
        const char* query;
        bool searching;
        const char* line;
    };
    const Case cases[] = {
        {Scope::files, "a", false, "Digite pelo menos 2 letras"},
        // The search trims: " a" starts none, so the hint counts the trimmed term too.
        {Scope::files, " a", false, "Digite pelo menos 2 letras"},
        {Scope::files, "ab", true, "Buscando…"},
        {Scope::files, "a", true, "Buscando…"},
        {Scope::files, " ab ", false, "Nada encontrado para “ ab ”"},
        {Scope::files, "🇧🇷", false, "Digite pelo menos 2 letras"},  // one character of four code units
        {Scope::velto, "x", false, "Nada encontrado para “x”"},
        {Scope::app, " a", false, "Nada encontrado para “ a”"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FloatingSearchListing::emptyLine(c.scope, QString::fromUtf8(c.query), c.searching),
                  QString::fromUtf8(c.line))
            << c.query;

    const auto files = FloatingSearchListing::keyHints(Scope::files);
    ASSERT_EQ(files.size(), 4u);
    EXPECT_EQ(files[0].second, "Abrir");
    EXPECT_EQ(files[1].first, "Ctrl+Enter");
    const auto velto = FloatingSearchListing::keyHints(Scope::velto);
    ASSERT_EQ(velto.size(), 3u);
    EXPECT_EQ(velto[0].second, "Executar");
}

TEST(FloatingSearchListing, FoundFilesShowTheirFolderWithOnlyALeadingHomeAsTilde) {
    const std::pair<const char*, const char*> table[] = {
        {"/home/al/Documents", "~/Documents"},
        {"/home/al", "~"},
        {"/home/alice/x", "/home/alice/x"},  // another user's folder sharing the prefix
        {"/srv/home/al/x", "/srv/home/al/x"},
        {"/tmp/home/al", "/tmp/home/al"},
    };
    for (const auto& [path, shown] : table)
        EXPECT_EQ(FloatingSearchListing::homeRelative(path, "/home/al"), QString::fromUtf8(shown)) << path;

    QStringList files;
    for (int i = 0; i < 12; ++i) files.append(QStringLiteral("/home/al/Documents/nota%1.txt").arg(i));
    std::vector<QString> opened;
    const auto rows = FloatingSearchListing::fileResults(files, "/home/al", [&](const QString& p) { opened.push_back(p); });
    ASSERT_EQ(rows.size(), 8u);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(rows[std::size_t(i)].score, 100 - i);
    EXPECT_EQ(rows[0].id, "file./home/al/Documents/nota0.txt");
    EXPECT_EQ(rows[0].title, "nota0.txt");
    EXPECT_EQ(rows[0].subtitle, std::optional<QString>("~/Documents"));
    EXPECT_EQ(rows[0].copyText, std::optional<QString>("/home/al/Documents/nota0.txt"));
    EXPECT_EQ(rows[0].group, SearchGroup::shelf);
    // A found file is no shelf item: its tag says what it is.
    EXPECT_EQ(FloatingSearchListing::rowTag(rows[0]), "Arquivos");
    EXPECT_EQ(FloatingSearchListing::rowTag({QStringLiteral("shelf.1"), SearchGroup::shelf}), "Prateleira");
    EXPECT_EQ(FloatingSearchListing::rowTag({QStringLiteral("note.1"), SearchGroup::notes}), "Notas");
    rows[3].open();
    EXPECT_EQ(opened, std::vector<QString>{"/home/al/Documents/nota3.txt"});
}

// A home folder of fixture files with fixed modification times, an hour apart.
struct Home {
    test::ScratchDir dir;
    QString root = dir.file("home");
    QString add(const QString& relative, int hour) {
        const QString path = root + u'/' + relative;
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write("x");
        file.flush();  // before the time is set, or the close's write would move it to now
        file.setFileTime(QDateTime(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC).addSecs(3600 * hour),
                         QFileDevice::FileModificationTime);
        return path;
    }
};

TEST(FileWalk, NamesHoldingTheTermNewestFirstSkippingHiddenAndLinks) {
    Home home;
    const QString report = home.add("Documentos/Relatório anual.odt", 5);
    const QString old = home.add("relatorio-velho.txt", 1);
    const QString newest = home.add("Projetos/RELATORIO final.pdf", 9);
    home.add(".oculto/relatorio.txt", 10);
    home.add("Documentos/.relatorio-escondido", 11);
    home.add("outro.txt", 12);
    QFile::link(newest, home.root + "/relatorio-atalho.pdf");
    for (const char* term : {"relatorio", "RELATÓRIO", "ｒｅｌａｔｏｒｉｏ"})
        EXPECT_EQ(FileWalk::newestMatching(home.root, QString::fromUtf8(term), {}), (QStringList{newest, report, old}))
            << term;

    for (int i = 0; i < 35; ++i) home.add(QStringLiteral("lote/ata %1.txt").arg(i, 2, 10, QChar(u'0')), 20 + i);
    const QStringList thirty = FileWalk::newestMatching(home.root, "ata", {});
    ASSERT_EQ(thirty.size(), 30);
    EXPECT_EQ(thirty.front(), home.root + "/lote/ata 34.txt");
    EXPECT_EQ(thirty.back(), home.root + "/lote/ata 05.txt");

    // The entry limit ends the walk with what it saw.
    FileWalk::Limits few;
    few.entries = 3;
    EXPECT_LT(FileWalk::newestMatching(home.root, "ata", few).size(), 30);
    std::atomic_bool stop{true};
    EXPECT_TRUE(FileWalk::newestMatching(home.root, "ata", {}, &stop).isEmpty());
}

class FloatingSearchTest : public test::SearchWorld {
protected:
    Home home;
    std::unique_ptr<FloatingSearch> search;

    void SetUp() override {
        SearchWorld::SetUp();
        services->modules().registerModule(std::make_unique<test::FakeModule>("notes", "note.text", "Notas"));
        QDir().mkpath(home.root);
        search = std::make_unique<FloatingSearch>(*engine, services->settings(), services->workspace(), nullptr, clock,
                                                  home.root);
        search->setScreenArea([] { return QRect(1920, 0, 1280, 1000); });
    }
    void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(search->field(), k, m); }
};

TEST_F(FloatingSearchTest, OpensCentredAndEscClearsThenCloses) {
    EXPECT_EQ(search->window(), nullptr);  // made on the first opening
    search->close();                        // closing what never opened does nothing
    search->open();
    EXPECT_TRUE(search->window()->isVisible());
    // The box grows in from 97 % and fades in.
    QWidget* box = search->window()->findChild<QWidget*>(QStringLiteral("floating-search-box"));
    ASSERT_TRUE(box);
    EXPECT_TRUE(kit::isTransitioning(box));
    EXPECT_EQ(search->state().scope, Scope::velto);  // nothing in front
    EXPECT_EQ(search->field()->placeholderText(), "Buscar notas, clipboard, capturas e comandos");
    // Centred on the area, the box's top 24 % of its height down.
    EXPECT_EQ(search->window()->x(), 1920 + 640 - 380);
    EXPECT_EQ(search->window()->y() + 24, 240);

    QTest::keyClicks(search->field(), "abrir");
    ASSERT_FALSE(search->results().empty());
    EXPECT_EQ(search->results().front().id, "module.notes");
    key(Qt::Key_Tab);
    EXPECT_EQ(search->state().scope, Scope::files);
    key(Qt::Key_Tab);
    EXPECT_EQ(search->state().scope, Scope::velto);

    key(Qt::Key_Escape);
    EXPECT_EQ(search->state().query, "");
    EXPECT_TRUE(search->state().isVisible);
    key(Qt::Key_Escape);
    EXPECT_FALSE(search->state().isVisible);
    EXPECT_TRUE(search->window()->isVisible());  // fading out
    clock.advance(0.05);
    search->open();  // reopened within the fade: stays up
    clock.advance(0.2);
    EXPECT_TRUE(search->window()->isVisible());
    search->close();
    clock.advance(0.13);
    EXPECT_FALSE(search->window()->isVisible());
}

// Each scope's placeholder is shown whole in the field (its font made smaller while the field
// is empty), and what is typed takes the field's own size.
TEST_F(FloatingSearchTest, ThePlaceholderOfEveryScopeFitsTheField) {
    search->open();
    QLineEdit* field = search->field();
    const QFont own = kit::systemFont(25);  // the field's own, which typed text takes
    for (int scope = 0; scope < 2; ++scope) {
        SCOPED_TRACE(field->placeholderText().toStdString());
        QCoreApplication::processEvents();
        EXPECT_LE(QFontMetricsF(field->font()).horizontalAdvance(field->placeholderText()), kit::placeholderRoom(field));
        EXPECT_GE(field->font().pointSizeF(), 10.5);
        key(Qt::Key_Tab);
    }
    QTest::keyClicks(field, "nota");
    EXPECT_EQ(field->font().pointSizeF(), own.pointSizeF());
    EXPECT_GT(kit::placeholderRoom(field), 100);
}

TEST_F(FloatingSearchTest, RunningClosesFirstAndActsLater) {
    services->clipboard().add(ClipItem::make(ClipKind::text, QStringLiteral("texto copiado"), std::nullopt,
                                             std::nullopt, std::nullopt, std::nullopt, std::nullopt, "s:1", clock.now()));
    search->open();
    QTest::keyClicks(search->field(), "copiado");
    ASSERT_EQ(search->results().size(), 1u);
    key(Qt::Key_Return, Qt::ControlModifier);  // reveals files only
    EXPECT_TRUE(search->state().isVisible);
    EXPECT_TRUE(platform.workspace->revealed.empty());
    key(Qt::Key_Return);
    EXPECT_FALSE(search->state().isVisible);
    EXPECT_FALSE(platform.pasteboard->text());
    clock.advance(0.08);
    EXPECT_EQ(platform.pasteboard->text(), std::optional<QString>("texto copiado"));
}

TEST_F(FloatingSearchTest, FilesScopeListsTheWalkNewestFirstAndRevealsWithCtrlReturn) {
    const QString older = home.add("Documentos/orçamento.ods", 1);
    const QString newer = home.add("orcamento 2026.pdf", 2);
    search->open();
    key(Qt::Key_Tab);
    ASSERT_EQ(search->state().scope, Scope::files);
    QTest::keyClicks(search->field(), "o");
    EXPECT_FALSE(search->state().isSearchingFiles);
    QTest::keyClicks(search->field(), "rc");
    EXPECT_TRUE(search->state().isSearchingFiles);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !search->state().isSearchingFiles; }, 5000));
    ASSERT_EQ(search->results().size(), 2u);
    EXPECT_EQ(search->results()[0].copyText, newer);
    EXPECT_EQ(search->results()[1].copyText, older);
    EXPECT_EQ(search->results()[1].subtitle, std::optional<QString>("~/Documentos"));
    key(Qt::Key_Down);
    key(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_FALSE(search->state().isVisible);
    EXPECT_EQ(platform.workspace->revealed, std::vector<QList<QUrl>>{{QUrl::fromLocalFile(older)}});

    // Deleting back to one letter stops the search and empties the list.
    search->open();
    key(Qt::Key_Tab);
    QTest::keyClicks(search->field(), "or");
    key(Qt::Key_Backspace);
    EXPECT_FALSE(search->state().isSearchingFiles);
    EXPECT_TRUE(search->state().files.isEmpty());
}

}  // namespace
