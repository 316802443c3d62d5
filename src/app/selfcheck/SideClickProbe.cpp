#include "app/selfcheck/SideClickProbe.h"

#include "app/selfcheck/DazezAdezuProbe.h"
#include "app/selfcheck/ProbeSwitches.h"
#include "core/support/Clock.h"
#include "system/apps/FrontApplication.h"
#include "system/context/KeystrokeSender.h"
#include "platform/linux/DesktopEntries.h"
#include "ui/notch/NotchPanel.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QWindow>

namespace velto::SideClickProbe {

namespace {

QString flag(bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); }

// The strip behind the key: black; a press that reaches it instead of the key is noted.
class Strip final : public QWidget {
public:
    Strip(QString& note, QWidget* parent) : QWidget(parent), m_note(note) {}

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), Qt::black); }
    void mousePressEvent(QMouseEvent*) override { m_note += QStringLiteral(" [toque do pai]"); }

private:
    QString& m_note;
};

class Probe final : public QObject {
public:
    Probe(PlatformServices& p, Clock& clock, QString output, std::function<void(int)> finished)
        : m_p(p), m_clock(clock), m_output(std::move(output)), m_finished(std::move(finished)),
          m_sender(*p.accessibility, *p.input, *p.keyMap, *p.windows, clock) {}

    void start() {
        if (!m_folder.isValid()) return missing();
        DazezAdezuProbe::startTextEditor(m_p, m_clock, this, m_folder.path(), [this](QProcess* editor) {
            if (!editor) return missing();
            m_editor = editor;
            m_pid = editor->processId();
            m_clock.schedule(0.8, [this] { showPanel(); });
        });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Each press and release once, where it reaches a window of this process.
        const bool press = event->type() == QEvent::MouseButtonPress;
        if ((press || event->type() == QEvent::MouseButtonRelease) && watched->isWindowType() &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            const auto* window = static_cast<QWindow*>(watched);
            const bool panel = m_panel && window == m_panel->windowHandle();
            m_notes << (press ? QStringLiteral("down@") : QStringLiteral("up@")) +
                           (panel ? QStringLiteral("painel") : QStringLiteral("janela “") + window->title() + QStringLiteral("”"));
        }
        return false;
    }

private:
    QString front() const {
        return FrontApplication::current(*m_p.windows, *m_p.apps).bundleID.value_or(QStringLiteral("-"));
    }

    void missing() {
        m_lines = QStringList{QStringLiteral("sem editor de texto")};
        finish();
    }

    void showPanel() {
        const QScreen* screen = QGuiApplication::primaryScreen();
        if (!screen) return missing();
        const QRect s = screen->geometry();
        m_place = QRect(s.x() + s.width() / 2 - 150, s.y() + 80, 300, 60);
        m_panel = new NotchPanel;
        m_panel->setGeometry(m_place);
        auto* strip = new Strip(m_clickNote, m_panel);
        auto* key = new QPushButton(QStringLiteral("X"), strip);
        key->setFixedSize(60, 40);
        key->setFocusPolicy(Qt::NoFocus);
        key->setStyleSheet(QStringLiteral("QPushButton { background: #808080; color: white; border: none; }"));
        connect(key, &QPushButton::clicked, this, [this] { keyRan(); });
        auto* centred = new QVBoxLayout(strip);
        centred->setContentsMargins(0, 0, 0, 0);
        centred->addWidget(key, 0, Qt::AlignCenter);
        auto* fill = new QVBoxLayout(m_panel);
        fill->setContentsMargins(0, 0, 0, 0);
        fill->addWidget(strip);
        m_panel->setInputArea(QRegion(0, 0, m_place.width(), m_place.height()));
        m_panel->orderFront();
        m_clock.schedule(0.5, [this] { click(); });
    }

    void keyRan() {
        m_clickNote = QStringLiteral("app ativo=") + flag(QGuiApplication::applicationState() == Qt::ApplicationActive) +
                      QStringLiteral(" painel chave=") + flag(m_panel->isKey()) + QStringLiteral(" frente=") + front();
        m_sender.send(Shortcut(QStringLiteral("x"), {}), m_pid, [](auto) {});
    }

    void click() {
        qApp->installEventFilter(this);
        m_lines << QStringLiteral("antes: frente=") + front() + QStringLiteral(" painel visível=") +
                       flag(m_panel->isVisible()) + QStringLiteral(" frame=") +
                       frameText(m_place.x(), m_place.y(), m_place.width(), m_place.height()) +
                       QStringLiteral(" nível=") + QString::number(m_panel->level());
        m_saved = m_p.input->pointer().value_or(QPoint());
        // The key's centre in the window system's pixels; an X server clicks where the pointer is,
        // so the pointer goes there first.
        const double ratio = m_panel->devicePixelRatioF();
        const QPoint centre = m_place.center();
        m_p.input->movePointer(QPoint(int(centre.x() * ratio), int(centre.y() * ratio)));
        m_p.input->button(1, true);
        m_clock.schedule(0.06, [this] {
            m_p.input->button(1, false);
            m_clock.schedule(0.06 + 0.9, [this] {
                m_p.input->warpPointer(m_saved);
                readBack();
            });
        });
    }

    void readBack() {
        m_p.accessibility->run([pid = m_pid](AccessibleTree& tree) { return DazezAdezuProbe::readTyped(tree, pid); })
            .then(this, [this](DazezAdezuProbe::TypedText typed) {
                qApp->removeEventFilter(this);
                m_lines << eventsLine(m_notes) << QStringLiteral("no clique: ") + m_clickNote
                        << QStringLiteral("depois: painel chave=") + flag(m_panel->isKey()) + QStringLiteral(" frente=") + front()
                        << textLine(typed.text.trimmed());
                m_panel->orderOut();
                finish();
            });
    }

    void finish() {
        DazezAdezuProbe::endTextEditor(m_editor);
        delete m_panel.data();
        endProbeWithReport(m_lines, m_output, m_finished);
        deleteLater();
    }

    PlatformServices& m_p;
    Clock& m_clock;
    QString m_output;
    std::function<void(int)> m_finished;
    KeystrokeSender m_sender;
    QStringList m_lines;
    QStringList m_notes;
    QString m_clickNote;
    QTemporaryDir m_folder;
    QPointer<QProcess> m_editor;
    qint64 m_pid = 0;
    QPointer<NotchPanel> m_panel;
    QRect m_place;
    QPoint m_saved;
};

// The buttons in the windows of an application, depth first, each before what it holds.
std::vector<Button> walkButtons(AccessibleTree& tree, qint64 pid) {
    std::vector<Button> out;
    const auto app = tree.application(pid, accessible::defaultTimeoutMs);
    if (!app) return out;
    using F = AccessibleTree::Field;
    std::function<void(const AccessibleElement&, int)> walk = [&](const AccessibleElement& element, int depth) {
        if (depth > 29) return;
        const AccessibleNode node = tree.describe(element, F::role | F::name | F::description | F::children,
                                                  accessible::defaultTimeoutMs);
        if (!node.answered) return;
        if (node.role == accessible::pushButton) {
            const QString label = !node.description.isEmpty() ? node.description
                                  : !node.name.isEmpty()      ? node.name
                                                              : QStringLiteral("?");
            out.push_back({label, tree.extents(element, accessible::defaultTimeoutMs).value_or(QRect()), element});
        }
        for (const AccessibleElement& child : node.children) walk(child, depth + 1);
    };
    for (const AccessibleElement& window : tree.describe(*app, F::children, accessible::defaultTimeoutMs).children)
        walk(window, 0);
    return out;
}

// --probe-realside: the running instance's side keys, clicked and pressed from outside while the
// desktop's file manager is in front; what a key did is counted in the file manager's dialogs.
class LiveProbe final : public QObject {
public:
    LiveProbe(PlatformServices& p, Clock& clock, QString output, std::function<void(int)> finished)
        : m_p(p), m_clock(clock), m_output(std::move(output)), m_finished(std::move(finished)) {}

    void start() {
        const qint64 own = QCoreApplication::applicationPid();
        const QString executable = QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath();
        m_p.accessibility->run([](AccessibleTree& tree) { return tree.applications(accessible::defaultTimeoutMs); })
            .then(this, [this, own, executable](std::vector<std::pair<AccessibleElement, qint64>> apps) {
                for (const auto& [element, pid] : apps)
                    if (pid != own && !m_instance &&
                        QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).canonicalFilePath() == executable)
                        m_instance = pid;
                if (!m_instance) {
                    m_lines = QStringList{QStringLiteral("Velto Deck não está em execução")};
                    return finish();
                }
                openFileManager();
            });
    }

private:
    QString front() const {
        return FrontApplication::current(*m_p.windows, *m_p.apps).bundleID.value_or(QStringLiteral("-"));
    }

    void openFileManager() {
        // The desktop's file manager on the home folder, started by its argument list.
        const auto id = desktopentries::defaultFor(QStringLiteral("inode/directory"));
        const auto entry = id ? desktopentries::find(*id) : std::nullopt;
        const auto command = entry ? desktopentries::command(*entry) : std::nullopt;
        if (command && !command->isEmpty()) {
            m_manager = new QProcess(this);
            m_manager->setProgram(command->front());
            m_manager->setArguments(command->mid(1) + QStringList{QDir::homePath()});
            m_manager->start();
            if (m_manager->waitForStarted(5000)) m_managerPid = m_manager->processId();
        }
        m_clock.schedule(0.5, [this] {
            for (const WindowInfo& w : m_p.windows->windows())
                if (m_managerPid && w.pid == m_managerPid && w.type == WindowInfo::Type::normal) {
                    m_p.windows->requestActivation(w.id);
                    break;
                }
            m_clock.schedule(2.0, [this] { look(); });
        });
    }

    void look() {
        m_lines << QStringLiteral("frente: ") + front();
        readButtons([this](std::vector<Button> buttons) {
            m_lines << QStringLiteral("botões: ") + buttonsText(buttons);
            const auto labelled = [&](const QString& part) {
                return std::find_if(buttons.begin(), buttons.end(), [&](const Button& b) { return b.label.contains(part); });
            };
            const auto chevron = labelled(QStringLiteral("Ferramentas do app"));
            if (labelled(QStringLiteral("Informações")) != buttons.end() || chevron == buttons.end())
                return withKey(std::move(buttons));
            press(chevron->element, [this](bool) {
                m_clock.schedule(0.9, [this] {
                    readButtons([this](std::vector<Button> again) {
                        QStringList labels;
                        for (const Button& b : again) labels << b.label;
                        m_lines << QStringLiteral("depois da seta: ") + labels.join(QStringLiteral(" | "));
                        withKey(std::move(again));
                    });
                });
            });
        });
    }

    void withKey(std::vector<Button> buttons) {
        const QString before = QString::number(dialogs().size());
        const auto key = std::find_if(buttons.begin(), buttons.end(),
                                      [](const Button& b) { return b.label.contains(QStringLiteral("Informações")); });
        if (key == buttons.end()) {
            m_lines << QStringLiteral("botão Informações não encontrado");
            return closeManager();
        }
        const Button k = *key;
        click(k.frame, [this, k, before] {
            m_clock.schedule(1.2, [this, k, before] {
                const QString after = QString::number(dialogs().size());
                m_lines << windowsLine(before, after) << QStringLiteral("frente depois: ") + front();
                closeDialogs();
                press(k.element, [this](bool pressed) {
                    const int code = pressed ? 0 : -1;
                    m_clock.schedule(1.2, [this, code] {
                        m_lines << pressLine(code, QString::number(dialogs().size()));
                        closeDialogs();
                        closeManager();
                    });
                });
            });
        });
    }

    void readButtons(std::function<void(std::vector<Button>)> then) {
        m_p.accessibility->run([pid = m_instance](AccessibleTree& tree) { return walkButtons(tree, pid); })
            .then(this, [then](std::vector<Button> buttons) { then(std::move(buttons)); });
    }

    void press(const AccessibleElement& element, std::function<void(bool)> then) {
        m_p.accessibility->run([element](AccessibleTree& tree) { return tree.doAction(element, 0, accessible::defaultTimeoutMs); })
            .then(this, [then](bool pressed) { then(pressed); });
    }

    // The pointer moves to the middle, presses and releases, and goes back where it was.
    void click(const QRect& frame, std::function<void()> then) {
        const QPoint saved = m_p.input->pointer().value_or(QPoint());
        const QPoint centre(frame.x() + frame.width() / 2, frame.y() + frame.height() / 2);
        m_p.input->movePointer(centre);
        m_clock.schedule(0.25, [this, saved, then] {
            m_p.input->button(1, true);
            m_clock.schedule(0.06, [this, saved, then] {
                m_p.input->button(1, false);
                m_clock.schedule(0.16, [this, saved, then] {
                    m_p.input->warpPointer(saved);
                    then();
                });
            });
        });
    }

    // The file manager's dialog windows: its information windows.
    std::vector<quint32> dialogs() const {
        std::vector<quint32> out;
        if (!m_managerPid) return out;
        for (const WindowInfo& w : m_p.windows->windows())
            if (w.pid == m_managerPid && w.type == WindowInfo::Type::dialog) out.push_back(w.id);
        return out;
    }

    void closeDialogs() {
        for (quint32 id : dialogs()) m_p.windows->requestClose(id);
    }

    void closeManager() {
        // Its front window, the one the check opened.
        for (const WindowInfo& w : m_p.windows->windows())
            if (m_managerPid && w.pid == m_managerPid && w.type == WindowInfo::Type::normal) {
                m_p.windows->requestClose(w.id);
                break;
            }
        finish();
    }

    void finish() {
        endProbeWithReport(m_lines, m_output, m_finished);
        deleteLater();
    }

    PlatformServices& m_p;
    Clock& m_clock;
    QString m_output;
    std::function<void(int)> m_finished;
    QStringList m_lines;
    qint64 m_instance = 0;
    QPointer<QProcess> m_manager;
    qint64 m_managerPid = 0;
};

}  // namespace

QString eventsLine(const QStringList& notes) {
    QStringList quoted;
    for (const QString& note : notes) quoted << QLatin1Char('"') + note + QLatin1Char('"');
    return QStringLiteral("eventos: [") + quoted.join(QStringLiteral(", ")) + QLatin1Char(']');
}

QString textLine(const QString& typed) {
    return QStringLiteral("texto no editor de texto: “") + typed + QStringLiteral("” (esperado “x”) ") +
           (typed == QLatin1String("x") ? QStringLiteral("✓") : QStringLiteral("✗"));
}

QString frameText(double x, double y, double width, double height) {
    QStringList parts;
    for (double v : {x, y, width, height}) parts << QString::number(v, 'f', 1);
    return QLatin1Char('(') + parts.join(QStringLiteral(", ")) + QLatin1Char(')');
}

void run(PlatformServices& platform, Clock& clock, const QString& output, std::function<void(int)> finished) {
    (new Probe(platform, clock, output, std::move(finished)))->start();
}

void runReal(PlatformServices& platform, Clock& clock, const QString& output, std::function<void(int)> finished) {
    (new LiveProbe(platform, clock, output, std::move(finished)))->start();
}

QString buttonsText(const std::vector<Button>& buttons) {
    QStringList entries;
    for (const Button& b : buttons) {
        // The centre, its fraction dropped toward zero.
        const auto centre = [](int start, int length) { return QString::number(qint64(start + length / 2.0)); };
        entries << b.label + QStringLiteral(" @") + centre(b.frame.x(), b.frame.width()) + QLatin1Char(',') +
                       centre(b.frame.y(), b.frame.height());
    }
    return entries.join(QStringLiteral(" | "));
}

std::optional<qint64> countOf(const QString& text) {
    static const QRegularExpression form(QStringLiteral("^[+-]?[0-9]+$"));
    if (!form.match(text).hasMatch()) return std::nullopt;
    bool ok = false;
    const qint64 n = text.toLongLong(&ok);
    return ok ? std::optional(n) : std::nullopt;
}

QString windowsLine(const QString& before, const QString& after) {
    const bool more = countOf(after).value_or(0) > countOf(before).value_or(0);
    return QStringLiteral("janelas de informações: antes ") + before + QStringLiteral(", depois ") + after +
           (more ? QStringLiteral(" ✓") : QStringLiteral(" ✗"));
}

QString pressLine(int code, const QString& count) {
    const auto n = countOf(count);
    return QStringLiteral("AXPress ") + QString::number(code) + QStringLiteral(": janelas ") + count +
           (n && *n > 0 ? QStringLiteral(" ✓") : QStringLiteral(" ✗"));
}

}  // namespace velto::SideClickProbe
