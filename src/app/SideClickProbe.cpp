#include "app/SideClickProbe.h"

#include "app/DazezAdezuProbe.h"
#include "app/ProbeSwitches.h"
#include "core/support/Clock.h"
#include "system/apps/FrontApplication.h"
#include "system/context/KeystrokeSender.h"
#include "ui/notch/NotchPanel.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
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
        // The editor is ended by its process, without saving anything anywhere.
        if (m_editor && m_editor->state() != QProcess::NotRunning) {
            m_editor->terminate();
            if (!m_editor->waitForFinished(3000)) m_editor->kill();
        }
        delete m_panel.data();
        const bool written = writeProbeReport(m_lines, m_output);
        if (m_finished) m_finished(written ? 0 : 1);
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

}  // namespace velto::SideClickProbe
