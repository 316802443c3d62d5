#include "app/selfcheck/DazezAdezuProbe.h"

#include "app/selfcheck/ProbeSwitches.h"
#include "core/support/Clock.h"
#include "core/support/WorkerPools.h"
#include "platform/linux/DesktopEntries.h"
#include "system/apps/FrontApplication.h"
#include "system/context/AdobeBridge.h"
#include "system/context/KeystrokeSender.h"
#include "system/context/MenuReader.h"
#include "system/context/WebPageButton.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>
#include <QtConcurrent/QtConcurrentRun>

#include <cmath>

namespace velto::DazezAdezuProbe {

namespace {

QString flag(bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); }

std::optional<FrontApplication> runningApp(PlatformServices& p, const QString& bundleID) {
    for (FrontApplication& app : FrontApplication::running(*p.windows, *p.apps, QCoreApplication::applicationPid()))
        if (app.bundleID == bundleID) return std::move(app);
    return std::nullopt;
}

// --probe-smart
class SmartProbe final : public QObject {
public:
    SmartProbe(PlatformServices& p, Clock& clock, QString output, std::function<void(int)> finished)
        : m_p(p), m_clock(clock), m_output(std::move(output)), m_finished(std::move(finished)),
          m_sender(*p.accessibility, *p.input, *p.keyMap, *p.windows, clock) {}

    void start() {
        m_lines << QStringLiteral("acessibilidade: ") + flag(m_p.accessibility->isTrusted());
        m_apps = FrontApplication::running(*m_p.windows, *m_p.apps, QCoreApplication::applicationPid());
        readMenus(0);
    }

private:
    void readMenus(size_t index) {
        if (index == m_apps.size()) return afterMenus();
        const FrontApplication app = m_apps[index];
        auto spent = std::make_shared<QElapsedTimer>();
        spent->start();
        m_p.accessibility->run([pid = *app.pid](AccessibleTree& tree) { return MenuReader::read(tree, pid); })
            .then(this, [this, index, app, spent](std::vector<MenuCommand> commands) {
                m_lines << menusLine(*app.bundleID, commands, spent->elapsed());
                readMenus(index + 1);
            });
    }

    void afterMenus() {
        if (!m_p.accessibility->isTrusted()) return finish();
        if (!m_folder.isValid()) return noEditor();
        startTextEditor(m_p, m_clock, this, m_folder.path(), [this](QProcess* editor) {
            if (!editor) return noEditor();
            m_editor = editor;
            m_pid = editor->processId();
            m_clock.schedule(0.7, [this] { type(0); });
        });
    }

    void noEditor() {
        m_lines << QStringLiteral("atalho: editor de texto indisponível");
        m_lines << QStringLiteral("menu: sem editor de texto");
        finish();
    }

    void type(int index) {
        static const QStringList typed{"v", "e", "l", "t", "o", "[", "]", "/", "0"};
        std::optional<Shortcut> key;
        if (index < typed.size()) key = Shortcut(typed[index], {});
        else if (index == typed.size()) key = Shortcut(QStringLiteral("a"), KeyCombo::Modifiers::command);
        else if (index == typed.size() + 1) key = Shortcut(QStringLiteral("b"), KeyCombo::Modifiers::command);
        if (!key) {
            m_clock.schedule(0.4, [this] { readAfterTyping(); });
            return;
        }
        m_sender.send(*key, m_pid, [this, index](std::expected<void, KeystrokeSender::Failure> sent) {
            if (!sent) {
                m_lines << QStringLiteral("atalho: erro ") + sent.error().description();
                return menuTest();
            }
            type(index + 1);
        });
    }

    void readAfterTyping() {
        m_p.accessibility->run([pid = m_pid](AccessibleTree& tree) { return readTyped(tree, pid); })
            .then(this, [this](TypedText typed) {
                m_lines << QStringLiteral("atalho: texto digitado “") + typed.text +
                               QStringLiteral("” (esperado “velto[]/0”), fonte após Ctrl+B: ") + typed.font;
                menuTest();
            });
    }

    void menuTest() {
        if (!m_editor || m_editor->state() == QProcess::NotRunning) {
            m_lines << QStringLiteral("menu: sem editor de texto");
            return finish();
        }
        m_p.accessibility->run([pid = m_pid](AccessibleTree& tree) { return MenuReader::read(tree, pid); })
            .then(this, [this](std::vector<MenuCommand> commands) {
                // Ctrl+A: in the stored modifiers, Ctrl is `command`.
                const MenuShortcut ctrlA{KeyCombo::Modifiers::command, QStringLiteral("A")};
                const auto selectAll = std::find_if(commands.begin(), commands.end(), [&](const MenuCommand& c) {
                    return c.shortcut == ctrlA;
                });
                if (selectAll == commands.end()) {
                    m_lines << QStringLiteral("menu: Ctrl+A não encontrado");
                    return finish();
                }
                const QStringList path = selectAll->path;
                m_p.accessibility->run([path, pid = m_pid](AccessibleTree& tree) { return MenuReader::press(tree, path, pid); })
                    .then(this, [this, path](bool pressed) {
                        m_sender.send(Shortcut(QStringLiteral("delete"), {}), m_pid, [this, path, pressed](auto) {
                            m_clock.schedule(0.3, [this, path, pressed] {
                                m_p.accessibility->run([pid = m_pid](AccessibleTree& tree) { return readTyped(tree, pid); })
                                    .then(this, [this, path, pressed](TypedText left) {
                                        m_lines << QStringLiteral("menu: acionou “") + path.join(QStringLiteral(" › ")) +
                                                       QStringLiteral("” = ") + flag(pressed) +
                                                       QStringLiteral("; texto depois de apagar: “") + left.text +
                                                       QStringLiteral("”");
                                        finish();
                                    });
                            });
                        });
                    });
            });
    }

    void finish() {
        endTextEditor(m_editor);
        endProbeWithReport(m_lines, m_output, m_finished);
        deleteLater();
    }

    PlatformServices& m_p;
    Clock& m_clock;
    QString m_output;
    std::function<void(int)> m_finished;
    KeystrokeSender m_sender;
    QStringList m_lines;
    std::vector<FrontApplication> m_apps;
    QTemporaryDir m_folder;
    QPointer<QProcess> m_editor;
    qint64 m_pid = 0;
};

}  // namespace

TypedText readTyped(AccessibleTree& tree, qint64 pid) {
    using F = AccessibleTree::Field;
    TypedText out;
    const auto window = WebPageButton::focusedWindow(tree, pid);
    if (!window) return out;
    std::optional<AccessibleElement> field, focused;
    std::vector<AccessibleElement> level{*window};
    int seen = 0;
    while (!level.empty() && !focused && seen < 3000) {
        seen += int(level.size());
        std::vector<AccessibleElement> next;
        for (const AccessibleNode& n : tree.describe(level, F::role | F::states | F::children, accessible::defaultTimeoutMs)) {
            const bool textual = n.role == accessible::text || n.role == accessible::entry ||
                                 n.role == accessible::documentText;
            if (n.answered && textual) {
                if (!field) field = n.element;
                if (accessible::has(n.states, accessible::focused)) {
                    focused = n.element;
                    break;
                }
            }
            next.insert(next.end(), n.children.begin(), n.children.end());
        }
        level = std::move(next);
    }
    const auto chosen = focused ? focused : field;
    if (!chosen) return out;
    out.text = tree.text(*chosen, accessible::defaultTimeoutMs).value_or(QString());
    if (const auto attributes = tree.textAttributes(*chosen, 0, accessible::defaultTimeoutMs)) {
        QStringList font;
        for (const char* key : {"family-name", "weight", "style"})
            if (const QString v = attributes->value(QString::fromLatin1(key)); !v.isEmpty()) font << v;
        out.font = font.join(QLatin1Char(' '));
    }
    return out;
}

void startTextEditor(PlatformServices& p, Clock& clock, QObject* owner, const QString& folder,
                     std::function<void(QProcess*)> ready) {
    const auto command = textEditorCommand();
    const QString file = folder + QStringLiteral("/velto.txt");
    QFile empty(file);
    if (!command || !empty.open(QIODevice::WriteOnly)) return ready(nullptr);
    empty.close();
    QPointer<QProcess> editor = new QProcess(owner);
    editor->setProgram(command->front());
    editor->setArguments(command->mid(1) + QStringList{file});
    editor->start();
    if (!editor->waitForStarted(5000)) return ready(nullptr);
    // Its window and its place on the accessibility bus, looked for 12 s at most.
    auto look = std::make_shared<std::function<void(int)>>();
    *look = [&p, &clock, owner, editor, ready, weak = std::weak_ptr(look)](int attempt) {
        const auto again = [&clock, editor, ready, weak, attempt] {
            if (attempt >= 48 || !editor || editor->state() == QProcess::NotRunning) return ready(nullptr);
            clock.schedule(0.25, [weak, attempt] {
                if (const auto next = weak.lock()) (*next)(attempt + 1);
            });
        };
        if (!editor) return ready(nullptr);
        const qint64 pid = editor->processId();
        std::optional<quint32> window;
        for (const WindowInfo& w : p.windows->windows())
            if (w.pid == pid && !w.isHidden) window = w.id;
        if (!window) return again();
        p.accessibility->run([pid](AccessibleTree& tree) { return tree.application(pid, 1000).has_value(); })
            .then(owner, [&p, editor, ready, window, again](bool joined) {
                if (!joined) return again();
                p.windows->requestActivation(*window);
                ready(editor);
            });
    };
    // The search keeps itself alive while it waits.
    QObject::connect(editor, &QObject::destroyed, [look] {});
    (*look)(0);
}

void endTextEditor(QProcess* editor) {
    // Ended by its process, without saving anything anywhere.
    if (!editor || editor->state() == QProcess::NotRunning) return;
    editor->terminate();
    if (!editor->waitForFinished(3000)) editor->kill();
}

std::optional<QStringList> textEditorCommand() {
    const auto id = desktopentries::defaultFor(QStringLiteral("text/plain"));
    const auto entry = id ? desktopentries::find(*id) : std::nullopt;
    const auto command = entry ? desktopentries::command(*entry) : std::nullopt;
    if (!command || command->isEmpty()) return std::nullopt;
    return command;
}

QString menuListing(const MenuCommand& command) {
    QString line = command.id();
    if (command.shortcut) line += QStringLiteral("  [") + command.shortcut->display() + QLatin1Char(']');
    return line;
}

QString menusLine(const QString& bundleID, const std::vector<MenuCommand>& commands, qint64 milliseconds) {
    QStringList sample;
    for (size_t i = 0; i < commands.size() && i < 3; ++i) {
        QString entry = commands[i].id();
        if (commands[i].shortcut) entry += QStringLiteral(" [") + commands[i].shortcut->display() + QLatin1Char(']');
        sample << entry;
    }
    return QStringLiteral("menus ") + bundleID + QStringLiteral(": ") + QString::number(commands.size()) +
           QStringLiteral(" comandos em ") + QString::number(milliseconds) + QStringLiteral(" ms — ") +
           sample.join(QStringLiteral(" | "));
}

int distance(const QString& a, const QString& b) {
    if (a.size() != 6 || b.size() != 6) return 441;
    const auto channel = [](const QString& hex, int i) {
        bool ok = false;
        const int v = hex.mid(i * 2, 2).toInt(&ok, 16);
        return ok ? double(v) : 0.0;
    };
    double sum = 0;
    for (int i = 0; i < 3; ++i) sum += std::pow(channel(a, i) - channel(b, i), 2);
    return int(std::sqrt(sum));
}

void run(PlatformServices& platform, Clock& clock, const QString& output, std::function<void(int)> finished) {
    (new SmartProbe(platform, clock, output, std::move(finished)))->start();
}

void menus(PlatformServices& platform, const QString& bundleID, const QString& output,
           std::function<void(int)> finished) {
    const auto app = runningApp(platform, bundleID);
    if (!app) return endProbeWithReport({QStringLiteral("não está aberto")}, output, finished);
    auto* context = new QObject;
    platform.accessibility->run([pid = *app->pid](AccessibleTree& tree) { return MenuReader::read(tree, pid); })
        .then(context, [context, output, finished](std::vector<MenuCommand> commands) {
            QStringList lines;
            for (const MenuCommand& c : commands) lines << menuListing(c);
            endProbeWithReport(lines, output, finished);
            context->deleteLater();
        });
}

void runAdobe(ScriptRunner& scripts, const QString& output, std::function<void(int)> finished) {
    using namespace AdobeBridge;
    auto* context = new QObject;
    // Every call may wait for the application: the whole run goes to a worker.
    QtConcurrent::run(WorkerPools::files(), [&scripts] {
        QStringList lines;
        const auto text = [](const std::optional<QString>& c) { return c.value_or(QStringLiteral("nenhuma")); };
        const auto ms = [](const QElapsedTimer& t) { return QString::number(t.elapsed()); };
        for (App app : {App::illustrator, App::photoshop}) {
            const QString id = bundleID(app);
            if (!scripts.isRunning(id)) {
                lines << id + QStringLiteral(": não está aberto");
                continue;
            }
            const auto failed = [&](const BridgeError& e) { lines << id + QStringLiteral(": erro — ") + e.description(); };
            QElapsedTimer t;
            t.start();
            const auto start = colors(scripts, app);
            if (!start) {
                failed(start.error());
                continue;
            }
            lines << id + QStringLiteral(": leitura ") + ms(t) + QStringLiteral(" ms → ") + primaryLabel(app) +
                         QLatin1Char(' ') + text(start->primary) + QStringLiteral(", ") + secondaryLabel(app) +
                         QLatin1Char(' ') + text(start->secondary);
            QString count = QStringLiteral("0");
            if (app == App::illustrator) {
                const auto selected = AdobeBridge::run(scripts, QStringLiteral("var n=app.activeDocument.selection.length;''+n"), app);
                if (selected) count = *selected;
                else {
                    const BridgeError& e = selected.error();
                    lines << QStringLiteral("  erro ao ler a seleção: ") +
                                 (e.kind == BridgeError::Kind::notRunning
                                      ? QStringLiteral("notRunning")
                                      : QStringLiteral("script(\"") + e.message + QStringLiteral("\")"));
                    count = QStringLiteral("?");
                }
            }
            lines << QStringLiteral("  objetos selecionados: ") + count;
            if (count != QLatin1String("0")) {
                lines << QStringLiteral("  há seleção: teste de alteração pulado para não mudar seus objetos");
                continue;
            }
            bool ok = true;
            for (const char* colour : {"FF6B35", "3A6EA5", "808080"}) {
                const QString hex = QString::fromLatin1(colour);
                t.restart();
                const auto set = setColor(scripts, app, hex, true);
                const auto read = set ? colors(scripts, app) : std::unexpected(set.error());
                if (!read) {
                    failed(read.error());
                    ok = false;
                    break;
                }
                lines << QStringLiteral("  aplicar ") + hex + QStringLiteral(": ") + ms(t) + QStringLiteral(" ms → ") +
                             text(read->primary) + QStringLiteral(" (diferença ") +
                             QString::number(distance(hex, read->primary.value_or(QStringLiteral("000000")))) +
                             QStringLiteral(" de 0–441)");
            }
            if (!ok) continue;
            const auto swapped = swap(scripts, app);
            const auto afterSwap = swapped ? colors(scripts, app) : std::unexpected(swapped.error());
            if (!afterSwap) {
                failed(afterSwap.error());
                continue;
            }
            const QString second = afterSwap->secondary.value_or(QString());
            const bool back = afterSwap->secondary && distance(second, QStringLiteral("808080")) < 12;
            lines << QStringLiteral("  trocar → ") + primaryLabel(app) + QLatin1Char(' ') + text(afterSwap->primary) +
                         QStringLiteral(", ") + secondaryLabel(app) + QLatin1Char(' ') + text(afterSwap->secondary) +
                         (back ? QStringLiteral(" ✓") : QStringLiteral(" ✗"));
            if (const auto again = swap(scripts, app); !again) {
                failed(again.error());
                continue;
            }
            if (start->primary)
                if (const auto restored = setColor(scripts, app, *start->primary, true); !restored) {
                    failed(restored.error());
                    continue;
                }
            const auto last = colors(scripts, app);
            if (!last) {
                failed(last.error());
                continue;
            }
            lines << QStringLiteral("  restaurado → ") + text(last->primary) + QStringLiteral(" / ") + text(last->secondary) +
                         (*last == *start ? QStringLiteral(" ✓ igual ao original") : QStringLiteral(" ≠ original"));
        }
        return lines;
    }).then(context, [context, output, finished](QStringList lines) {
        endProbeWithReport(lines, output, finished);
        context->deleteLater();
    });
}

}  // namespace velto::DazezAdezuProbe
