#include "core/notes/Note.h"
#include "core/notes/NoteParsing.h"

#include <QRandomGenerator>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace velto;

namespace {

QString decomposed(const QString& text) { return text.normalized(QString::NormalizationForm_D); }

const QDateTime t0(QDate(2026, 3, 2), QTime(14, 30, 15), Qt::UTC);

}  // namespace

TEST(NoteTitle, FirstNonEmptyLineTrimmedOfBlanks) {
    const struct {
        QString text;
        QString title;
    } cases[] = {
        {"\n\n  Compras  \nleite", "Compras"},
        {"   \nsegunda linha", ""},  // a first line of blanks is still the first line
        {"", ""},
        {"\n\r\n\f", ""},
        {"\tCom tabulação", "Com tabulação"},
        {"\r\nDepois de CR LF\r\n", "Depois de CR LF"},
        {"\vverticais\x0B", "verticais"},
        {QString::fromUtf8("\u2029\u0085Separadores\u2028fim"), "Separadores"},
        // A no-break space is a blank; a line break is not trimmed, it ends the line.
        {QString::fromUtf8("\u00A0\u3000Ideia\u00A0 "), "Ideia"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NoteParsing::title(c.text), c.title) << c.text.toStdString();
        EXPECT_EQ(Note(QUuid::createUuid(), c.text, false, t0).title(), c.title);
    }
}

TEST(NoteTags, TheRulesAndTheirEdges) {
    const QString long45 = QString(45, QLatin1Char('A'));
    const struct {
        QString text;
        QStringList tags;
    } cases[] = {
        {"#Projeto e #projeto", {"projeto"}},
        {QString::fromUtf8("#café, #2024 e #a-b_c"), {QString::fromUtf8("café"), "2024", "a-b_c"}},
        {"email#tag", {}},
        {"primeira\n#segunda", {"segunda"}},
        {"fim #tag.", {"tag"}},
        {"# tag e #", {}},
        {"#" + long45, {QString(40, QLatin1Char('a'))}},
        {"#um#dois", {"um"}},
        {"#um #dois", {"um", "dois"}},
        {"x\t#tab\r#cr\f#ff", {"tab", "cr", "ff"}},
        // Vertical tab and NEL are not in the tag's white space; a no-break space and U+2028 are.
        {"x\v#vt", {}},
        {QString::fromUtf8("x\u0085#nel"), {}},
        {QString::fromUtf8("x\u00A0#nbsp x\u2028#ls"), {"nbsp", "ls"}},
        {QString::fromUtf8("#ÇÃO"), {QString::fromUtf8("ção")}},
        // Lower case without the user's locale: the dotted capital I keeps its dot.
        {QString::fromUtf8("#İzmir"), {QString::fromUtf8("i\u0307zmir")}},
        // A combining mark is no letter: a decomposed accent ends the tag.
        {decomposed(QString::fromUtf8("#café")), {"cafe"}},
    };
    for (const auto& c : cases) EXPECT_EQ(NoteParsing::tags(c.text), c.tags) << c.text.toStdString();
}

TEST(NoteTags, CanonicallyEqualTagsAppearOnceAsFirstWritten) {
    // The angstrom sign is canonically the ring-above A; both lower-case to "å".
    const QString text = QString::fromUtf8("#\u212Bx #\u00E5x #\u00C5X");
    ASSERT_EQ(NoteParsing::tags(text).size(), 1);
    EXPECT_EQ(NoteParsing::tags(text)[0], QString::fromUtf8("\u212Bx").toLower());
}

// The scanner against the rule's own regular expression, over random texts of the characters
// that matter.
TEST(NoteTags, TheScannerAgreesWithTheRegularExpression) {
    const QRegularExpression rule(QString::fromLatin1(NoteParsing::kTagPattern));
    ASSERT_TRUE(rule.isValid());
    const QString alphabet = QString::fromUtf8("##  \t\n\v\r\f\u00A0\u2028\u0085aZ9_-.ção\u0303\u00B2") +
                             QString::fromUcs4(U"\U0001D400");
    QRandomGenerator random(24);
    for (int round = 0; round < 4000; ++round) {
        QString text;
        const int length = random.bounded(1, 60);
        for (int i = 0; i < length; ++i) {
            if (random.bounded(8) == 0) {
                text += QString(random.bounded(38, 46), QLatin1Char('k'));
                continue;
            }
            const qsizetype at = random.bounded(alphabet.size());
            // The mathematical capital takes two units; never split it.
            if (alphabet.at(at).isSurrogate()) text += QString::fromUcs4(U"\U0001D400");
            else text += alphabet.at(at);
        }
        QStringList expected;
        for (auto it = rule.globalMatch(text); it.hasNext();) {
            const QString tag = it.next().captured(1).toLower();
            if (!expected.contains(tag)) expected << tag;
        }
        ASSERT_EQ(NoteParsing::tags(text), expected) << text.toStdString();
    }
}

TEST(NoteLinks, WebMailAndWwwAddressesInTextOrder) {
    const struct {
        QString text;
        QStringList links;
    } cases[] = {
        {"veja https://exemplo.com/a?b=1.", {"https://exemplo.com/a?b=1"}},
        {"www.exemplo.com.br/x, depois", {"http://www.exemplo.com.br/x"}},
        {QString::fromUtf8("fale com ana.souza@exemplo.com.br; obrigado"), {"mailto:ana.souza@exemplo.com.br"}},
        {"b@c.com e https://x.org e www.y.net!", {"mailto:b@c.com", "https://x.org", "http://www.y.net"}},
        {"https://a.com https://a.com", {"https://a.com", "https://a.com"}},
        {"(ver https://pt.wikipedia.org/wiki/Rio_(cidade))", {"https://pt.wikipedia.org/wiki/Rio_(cidade)"}},
        {"<HTTPS://EXEMPLO.COM/Caminho>", {"https://exemplo.com/Caminho"}},
        {"http://localhost:8080/painel", {"http://localhost:8080/painel"}},
        // Not addresses of the three kinds.
        {"email#tag file:///etc/passwd ftp://x.com javascript:alert(1) x@y www.semponto", {}},
        {"https:// nada", {}},
        {"ana@@b.com .x@y.com", {}},
    };
    for (const auto& c : cases) {
        QStringList found;
        for (const QUrl& url : NoteParsing::links(c.text)) found << url.toString();
        EXPECT_EQ(found, c.links) << c.text.toStdString();
    }
}

TEST(TaskOverdue, OnlyAnOpenTaskStrictlyPastItsDueTime) {
    TaskItem undated(QUuid::createUuid(), "a", std::nullopt, t0);
    TaskItem due(QUuid::createUuid(), "b", t0, t0);
    TaskItem done = due;
    done.isDone = true;
    EXPECT_FALSE(undated.isOverdue(t0.addDays(10)));
    EXPECT_FALSE(done.isOverdue(t0.addDays(10)));
    EXPECT_FALSE(due.isOverdue(t0));
    EXPECT_TRUE(due.isOverdue(t0.addSecs(1)));
}

TEST(NoteRecords, EqualityIsCanonicalEquivalenceOfTheTexts) {
    Note a(QUuid::createUuid(), QString::fromUtf8("Reunião às três"), false, t0);
    Note b = a;
    b.text = decomposed(a.text);
    ASSERT_NE(a.text, b.text);
    EXPECT_EQ(a, b);
    b.eventID = "E1";
    EXPECT_NE(a, b);
    a.eventID = decomposed(QString::fromUtf8("E1"));
    EXPECT_EQ(a, b);
    b.updated = b.updated.addSecs(1);
    EXPECT_NE(a, b);

    TaskItem t(QUuid::createUuid(), QString::fromUtf8("Ligar à Ana"), std::nullopt, t0);
    TaskItem u = t;
    u.title = decomposed(t.title);
    EXPECT_EQ(t, u);
    u.isDone = true;
    EXPECT_NE(t, u);
}

TEST(NoteRecords, KeysSortedOptionalsLeftOutUpperCaseIdsWholeSeconds) {
    const QUuid id("{0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d}");
    Note note(id, "a/b", false, t0.addMSecs(750));
    EXPECT_EQ(json::dumpCompact(toJson(note)),
              R"({"created":"2026-03-02T14:30:15Z","id":"0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D","isPinned":false,)"
              R"("text":"a\/b","updated":"2026-03-02T14:30:15Z"})");
    note.eventID = "ev";
    EXPECT_TRUE(toJson(note).contains("eventID"));

    TaskItem task(id, "t", std::nullopt, t0);
    EXPECT_EQ(json::dumpCompact(toJson(task)),
              R"({"created":"2026-03-02T14:30:15Z","id":"0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D","isDone":false,)"
              R"("title":"t"})");
}

TEST(NoteRecords, ReadingIsStrictAboutRequiredKeysAndLenientAboutOthers) {
    const Json good = json::parse(
        R"({"created":"2026-03-02T14:30:15Z","id":"0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d","isPinned":true,)"
        R"("text":"x","updated":"2026-03-02T14:31:00Z","eventID":null,"extra":[1,2]})");
    const Note note = json::decode<Note>(good);
    EXPECT_EQ(note.id, QUuid("{0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d}"));
    EXPECT_TRUE(note.isPinned);
    EXPECT_FALSE(note.eventID);
    for (const char* key : {"created", "id", "isPinned", "text", "updated"}) {
        Json missing = good;
        missing.erase(key);
        EXPECT_THROW(json::decode<Note>(missing), json::CodingError) << key;
    }
    Json wrong = good;
    wrong["isPinned"] = "true";
    EXPECT_THROW(json::decode<Note>(wrong), json::CodingError);
    wrong = good;
    wrong["updated"] = "2026-03-02 14:31";
    EXPECT_THROW(json::decode<Note>(wrong), json::CodingError);

    const Json task = json::parse(
        R"({"created":"2026-03-02T14:30:15Z","id":"0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D","isDone":true,)"
        R"("title":"t","due":"2026-03-03T09:00:00Z","completedAt":"2026-03-02T15:00:00Z"})");
    const TaskItem t = json::decode<TaskItem>(task);
    EXPECT_EQ(t.due, QDateTime(QDate(2026, 3, 3), QTime(9, 0), Qt::UTC));
    EXPECT_EQ(t.completedAt, QDateTime(QDate(2026, 3, 2), QTime(15, 0), Qt::UTC));
    for (const char* key : {"created", "id", "isDone", "title"}) {
        Json missing = task;
        missing.erase(key);
        EXPECT_THROW(json::decode<TaskItem>(missing), json::CodingError) << key;
    }
}
