// The notes store over 5,000 notes beside `rg -i -F` over the same texts in one file: a search, the
// sorted list and the tag list each against one search by ripgrep (goal: no slower). Then one
// keystroke's full refresh of the notes tab (the store, the list, the chips and the editor) with
// those notes (goal: under 16 ms, one frame).
//
// Usage: bench_notes <scratch folder>

#include "../BenchTiming.h"

#include "core/notes/NotesStore.h"
#include "core/support/Clock.h"
#include "platform/memory/MemoryWorkspace.h"
#include "ui/kit/Kit.h"
#include "ui/modules/notes/NoteEditor.h"
#include "ui/modules/notes/NotesPane.h"

#include <QApplication>
#include <QFile>
#include <QPlainTextEdit>
#include <QRandomGenerator>
#include <QKeyEvent>

#include <cstdio>

using namespace velto;

namespace {

constexpr int kNotes = 5000;
constexpr int kRuns = 31;

const char* const kWords[] = {
    "reunião", "projeto", "cliente", "entrega", "orçamento", "revisão", "café", "amanhã", "semana", "equipe",
    "relatório", "ligação", "proposta", "contrato", "prazo", "ideia", "lista", "compras", "viagem", "agenda",
    "manutenção", "pagamento", "atenção", "decisão", "próximo", "passo", "documento", "apresentação", "número",
    "e", "de", "para", "com", "o", "a", "do", "da", "no", "na", "que", "não", "mais", "muito", "já", "até"};
const char* const kTags[] = {"trabalho", "casa", "ideias", "urgente", "leitura", "saúde", "finanças", "viagem",
                             "Projeto", "estudos", "compras", "família"};

QString noteText(QRandomGenerator& random, int index) {
    QString text;
    const int lines = random.bounded(2, 7);
    for (int l = 0; l < lines; ++l) {
        const int words = random.bounded(4, 14);
        for (int w = 0; w < words; ++w) {
            if (w) text += QLatin1Char(' ');
            text += QString::fromUtf8(kWords[random.bounded(int(std::size(kWords)))]);
        }
        if (random.bounded(4) == 0) text += QStringLiteral(" #") + QString::fromUtf8(kTags[random.bounded(int(std::size(kTags)))]);
        if (random.bounded(12) == 0) text += QStringLiteral(" https://exemplo.com.br/doc/%1").arg(index);
        text += QLatin1Char('\n');
    }
    return text;
}

double millis(double seconds) { return seconds * 1000; }

// One key typed into a widget, as the window system delivers it.
void type(QWidget* widget, Qt::Key key, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(widget, &release);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_notes <scratch folder>\n");
        return 2;
    }
    QApplication app(argc, argv);
    kit::initialize();
    const QString scratch = QString::fromLocal8Bit(argv[1]);

    ManualClock clock;
    NotesStore store(std::nullopt, std::nullopt, clock);
    QRandomGenerator random(7);
    QByteArray all;
    for (int i = 0; i < kNotes; ++i) {
        const Note note = store.createNote(noteText(random, i));
        if (random.bounded(20) == 0) store.togglePin(note.id);
        all += note.text.toUtf8();
        clock.advance(random.bounded(1, 600));
    }
    const QString file = scratch + QStringLiteral("/notes.txt");
    {
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly) || out.write(all) != all.size()) return 1;
    }
    std::printf("%d notes, %.1f MB of text\n", kNotes, all.size() / 1e6);

    const QString query = QStringLiteral("REUNIÃO");
    const auto rg = [&] { bench::runTool(QStringLiteral("rg"), {"-i", "-F", "-c", query, file}); };
    qsizetype found = 0;
    // The first answer reads every note's text once (tags, searchable form); later ones reuse it
    // until a text changes.
    const double cold = bench::seconds([&] { found = store.notesMatching(query, std::nullopt).size(); });
    std::printf("first search, reading every note: %.2f ms\n", millis(cold));
    {
        const auto [ours, theirs] = bench::medians(kRuns, [&] { found = store.notesMatching(query, std::nullopt).size(); }, rg);
        std::printf("(%lld notes found)\n", static_cast<long long>(found));
        bench::report("search \"REUNIÃO\"", ours, theirs, "rg -i -F", 1.0);
    }
    {
        const auto [ours, theirs] = bench::medians(
            kRuns, [&] { found = store.notesMatching(QStringLiteral("relatório"), QStringLiteral("trabalho")).size(); }, rg);
        bench::report("search with a tag", ours, theirs, "rg -i -F", 1.0);
    }
    {
        const auto [ours, theirs] = bench::medians(kRuns, [&] { found = store.sortedNotes().size(); }, rg);
        bench::report("sorted list", ours, theirs, "rg -i -F", 1.0);
    }
    {
        const auto [ours, theirs] = bench::medians(kRuns, [&] { found = store.allTags().size(); }, rg);
        bench::report("tag list", ours, theirs, "rg -i -F", 1.0);
    }

    // The notes tab with every note listed, typing into a note: the first key moves the note from
    // the middle of the list to its top, the next keys leave the order as it is.
    MemoryWorkspace workspace;
    QElapsedTimer building;
    building.start();
    NotesPane pane(store, clock, workspace, kit::NotchPalette::dark());
    pane.resize(1100, 140);
    pane.show();
    QCoreApplication::processEvents();
    std::printf("the notes tab built with %d rows in %.0f ms\n", kNotes, double(building.elapsed()));
    const QList<Note> sorted = store.sortedNotes();
    pane.choose(sorted.at(sorted.size() / 2).id);
    QPlainTextEdit* text = pane.editor()->textArea();
    text->moveCursor(QTextCursor::End);
    QCoreApplication::processEvents();
    const double first = bench::seconds([&] { type(text, Qt::Key_X, QStringLiteral("x")); });
    std::vector<double> keys;
    for (int i = 0; i < kRuns; ++i) {
        clock.advance(0.1);
        keys.push_back(bench::seconds([&] { type(text, Qt::Key_A, QStringLiteral("a")); }));
    }
    std::sort(keys.begin(), keys.end());
    const double typical = keys[keys.size() / 2];
    if (!store.note(sorted.at(sorted.size() / 2).id)->text.endsWith(QStringLiteral("x") + QString(kRuns, QLatin1Char('a')))) {
        std::fprintf(stderr, "the keys did not reach the note\n");
        return 1;
    }
    std::printf("keystroke, full refresh: first (note moves to the top) %.2f ms, then %.2f ms (median), "
                "%.2f ms (slowest) (goal < 16 ms)%s\n",
                millis(first), millis(typical), millis(keys.back()),
                std::max(first, keys.back()) < 0.016 ? "" : "  ABOVE GOAL");
    return 0;
}
