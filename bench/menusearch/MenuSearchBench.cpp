// The Tools module's menu card searches every command of the application on each keystroke: 1500
// commands (the most the menu reader keeps) searched for each prefix of a typed query, beside
// `fzf --filter` over the same list of joined paths (the whole process per keystroke). Goal: no
// slower than fzf and under 5 ms per keystroke.
//
// Usage: bench_menusearch <scratch folder>

#include "../BenchTiming.h"

#include "core/context/MenuCommand.h"
#include "ui/modules/tools/ToolsListing.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

using namespace velto;

namespace {

constexpr int kCommands = 1500;
constexpr int kRuns = 15;

const char* const kMenus[] = {"Arquivo", "Editar", "Exibir", "Inserir", "Formatar", "Ferramentas", "Janela", "Ajuda",
                              "Imagem", "Camada", "Seleção", "Filtro", "Texto", "Objeto", "Efeito"};
const char* const kWords[] = {"Exportar", "Copiar", "Colar", "Salvar", "Abrir recente", "Duplicar", "Mostrar régua",
                              "Girar", "Alinhar à esquerda", "Mesclar camadas", "Desfazer", "Refazer", "Ajustar",
                              "Converter em PNG", "Inverter seleção", "Nova janela", "Zoom", "Preferências",
                              "Exportar como JPEG", "Importar"};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 2) return 2;
    const QString scratch = QString::fromLocal8Bit(argv[1]);
    std::vector<MenuCommand> commands;
    QByteArray lines;
    for (int i = 0; i < kCommands; ++i) {
        const QString menu = QString::fromUtf8(kMenus[i % 15]);
        const QString word = QString::fromUtf8(kWords[(i / 15) % 20]);
        MenuCommand c{{menu, QStringLiteral("%1 %2").arg(word).arg(i / 300), QStringLiteral("%1 %2").arg(word).arg(i)}, true,
                      std::nullopt};
        lines += c.path.join(QLatin1Char(' ')).toUtf8() + '\n';
        commands.push_back(std::move(c));
    }
    const QString list = scratch + QStringLiteral("/commands.txt");
    QFile file(list);
    if (!file.open(QIODevice::WriteOnly) || file.write(lines) != lines.size()) return 1;
    file.close();

    const QString typed = QStringLiteral("exportar png");
    std::size_t found = 0;
    auto ours = [&] {
        for (int n = 1; n <= typed.size(); ++n) found += ToolsListing::search(commands, typed.left(n)).size();
    };
    auto theirs = [&] {
        for (int n = 1; n <= typed.size(); ++n) {
            QProcess fzf;
            fzf.setStandardInputFile(list);
            fzf.setStandardOutputFile(QProcess::nullDevice());
            fzf.start(QStringLiteral("fzf"), {QStringLiteral("--filter"), typed.left(n)});
            fzf.waitForFinished(60000);
        }
    };
    const auto [a, b] = bench::medians(kRuns, ours, theirs);
    const double perKey = a / double(typed.size()) * 1000;
    bench::report("menu card search, 12 keystrokes over 1500 commands", a, b, "fzf --filter", 1.0);
    std::printf("per keystroke: velto %.3f ms (goal < 5 ms)%s; %zu rows listed\n", perKey,
                perKey < 5 ? "" : "  ABOVE GOAL", found / kRuns);
    return 0;
}
