// The search engine over 10,000 stored items (notes, tasks, clips, shelf items, captures; the
// front application's menu commands need a live application and are timed by bench_menusearch),
// the median of each one- to three-word query, beside `fzf --filter` over the same strings (one
// process per query, start included). Goal: a median under 2 ms per query.
//
// Usage: bench_search <scratch folder>

#include "../BenchTiming.h"

#include "core/clipboard/ClipboardStore.h"
#include "core/files/CaptureStore.h"
#include "core/files/ShelfStore.h"
#include "core/notes/NotesStore.h"
#include "core/support/Clock.h"
#include "ui/search/SearchEngine.h"

#include <QApplication>
#include <QFile>

#include <cstdio>

using namespace velto;

namespace {

constexpr int kRuns = 21;

const char* const kWords[] = {"reunião", "projeto", "relatório", "orçamento", "viagem", "cliente", "entrega",
                              "revisão", "contrato", "planilha", "apresentação", "lista", "compras", "ideias",
                              "código", "senha", "endereço", "telefone", "agenda", "ação"};

QString phrase(int i, int words) {
    QStringList out;
    for (int w = 0; w < words; ++w) out.append(QString::fromUtf8(kWords[(i * 7 + w * 3) % 20]));
    out.append(QString::number(i));
    return out.join(QLatin1Char(' '));
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 2) return 2;
    const QString scratch = QString::fromLocal8Bit(argv[1]);
    ManualClock clock(QDateTime(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC));
    NotesStore notes(std::nullopt, std::nullopt, clock);
    ClipboardStore clips(std::nullopt, std::nullopt, clock);
    ShelfStore shelf(std::nullopt, std::nullopt, std::nullopt, clock);
    CaptureStore captures(std::nullopt, std::nullopt, clock);
    QByteArray lines;
    auto line = [&](const QString& text) { lines += QString(text).replace(u'\n', u' ').toUtf8() + '\n'; };
    for (int i = 0; i < 3000; ++i) {
        const QString text = phrase(i, 3) + QStringLiteral("\n") + phrase(i + 1, 12) + QStringLiteral("\n") + phrase(i + 2, 12);
        notes.createNote(text);
        line(text);
    }
    for (int i = 0; i < 2000; ++i) {
        const QString title = phrase(i, 2);
        notes.addTask(title, std::nullopt);
        line(title);
    }
    for (int i = 0; i < 2500; ++i) {
        clock.advance(1);
        const QString text = phrase(i, 5);
        clips.add(ClipItem::make(ClipKind::text, text, std::nullopt, std::nullopt, std::nullopt, QStringLiteral("Editor"),
                                 std::nullopt, "s:" + text, clock.now()));
        line(text + QStringLiteral(" Editor"));
    }
    for (int i = 0; i < 1500; ++i) {
        const QString text = phrase(i, 2);
        shelf.addText(text, QStringLiteral("Trabalho"));
        line(text + QStringLiteral(" Trabalho"));
    }
    for (int i = 0; i < 1000; ++i) {
        CaptureItem item(CaptureItem::Kind::screenshot, scratch + QStringLiteral("/captura %1.png").arg(i), clock.now());
        captures.add(item);
        captures.setRecognizedText(phrase(i, 8), item.id);
        line(QStringLiteral("captura %1.png ").arg(i) + phrase(i, 8));
    }
    const qsizetype items = notes.notes().size() + notes.tasks().size() + clips.items().size() + shelf.items().size() +
                            captures.items().size();
    const QString list = scratch + QStringLiteral("/items.txt");
    QFile file(list);
    if (!file.open(QIODevice::WriteOnly) || file.write(lines) != lines.size()) return 1;
    file.close();

    SearchSources in;
    in.notes = &notes;
    in.clipboard = &clips;
    in.shelf = &shelf;
    in.captures = &captures;
    in.clock = &clock;
    const QStringList queries = {QStringLiteral("reuniao"), QStringLiteral("projeto entrega"),
                                 QStringLiteral("relatorio acao 1234")};
    SearchEngine::search(queries.front(), in, nullptr, 5, SearchEngine::everyGroup());  // folds once, as the app's first search
    for (const QString& query : queries) {
        std::size_t rows = 0;
        auto ours = [&] { rows = SearchEngine::search(query, in, nullptr, 5, SearchEngine::everyGroup()).size(); };
        auto theirs = [&] {
            QProcess fzf;
            fzf.setStandardInputFile(list);
            fzf.setStandardOutputFile(QProcess::nullDevice());
            fzf.start(QStringLiteral("fzf"), {QStringLiteral("--filter"), query});
            fzf.waitForFinished(60000);
        };
        const auto [a, b] = bench::medians(kRuns, ours, theirs);
        const QByteArray what = QStringLiteral("search \"%1\" over %2 items").arg(query).arg(items).toUtf8();
        bench::report(what.constData(), a, b, "fzf --filter", 1.0);
        std::printf("  median %.3f ms (goal <= 2 ms)%s; %zu rows\n", a * 1000, a * 1000 <= 2 ? "" : "  ABOVE GOAL", rows);
    }
    return 0;
}
