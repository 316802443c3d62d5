// The iCal feed self-check against Python's http.server on the loopback interface: in process
// with a fixed clock, zone and locale for its exact lines, and as the real binary.

#include "app/selfcheck/MeetingProbe.h"

#include "../../core/calendar/CalendarTestSupport.h"
#include "support/TestEnvironment.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

using namespace velto;
using namespace velto::test;

namespace {

// `python3 -m http.server` over a folder; killed with the object.
class SiteServer {
public:
    explicit SiteServer(const QString& folder) {
        m_process.start("python3", {"-u", "-m", "http.server", "0", "--bind", "127.0.0.1", "--directory", folder});
        QByteArray out;
        // A loaded machine can take many seconds to start Python; only the deadline ends the wait.
        QDeadlineTimer deadline(60000);
        while (m_port == 0 && m_process.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime())))) {
            out += m_process.readAllStandardOutput();
            const QList<QByteArray> words = out.simplified().split(' ');
            for (qsizetype i = 1; i < words.size(); ++i)
                if (words[i - 1] == "port") m_port = words[i].toInt();
        }
    }
    ~SiteServer() {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
    QString url(const QString& path) const { return QStringLiteral("http://127.0.0.1:%1/%2").arg(m_port).arg(path); }
    int port() const { return m_port; }

private:
    QProcess m_process;
    int m_port = 0;
};

class ScopedLocale {
public:
    explicit ScopedLocale(const QLocale& locale) : m_previous(QLocale()) { QLocale::setDefault(locale); }
    ~ScopedLocale() { QLocale::setDefault(m_previous); }

private:
    QLocale m_previous;
};

struct ProbeRun {
    int status = -1;
    QStringList lines;
};

ProbeRun probe(const QString& url, const QString& report, Clock& clock) {
    ProbeRun run;
    bool done = false;
    MeetingProbe::runICS(url, report, [&](int status) {
        run.status = status;
        done = true;
    }, clock);
    EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, 30000));
    if (QFile::exists(report)) {
        const QString text = QString::fromUtf8(readAll(report));
        EXPECT_FALSE(text.endsWith('\n'));
        run.lines = text.split('\n');
    }
    return run;
}

}  // namespace

TEST(MeetingProbe, ReportsTheNextOccurrences) {
    SystemZone zone("America/Sao_Paulo");
    ScopedLocale locale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    ScratchDir site;
    const QByteArray feedBytes = readAll(fixture("calendar/probe-feed.ics"));
    writeAll(site.file("agenda.ics"), feedBytes);
    writeAll(site.file("sem-nome.ics"), readAll(fixture("calendar/unnamed-feed.ics")));
    writeAll(site.file("pagina.html"), "<html><body>Entrar</body></html>");
    SiteServer server(site.path());
    ASSERT_GT(server.port(), 0);
    ManualClock clock(utc(2026, 1, 1, 12));
    ScratchDir out;

    // Characters as a reader sees them: CR LF is one, and so is "e" with its accent.
    const QString text = QString::fromUtf8(feedBytes);
    const qsizetype characters = text.size() - text.count("\r\n") - 1;
    const ProbeRun run = probe(server.url("agenda.ics"), out.file("r.txt"), clock);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.lines.join('\n').toStdString(), (QStringList{
                             QStringLiteral("baixado: %1 caracteres em 0 ms; nome: Equipe Velto").arg(characters),
                             "ocorrências em 120 dias: 12",
                             "  1 de jan. de 2026, 08:00  Em andamento",
                             "  2 de jan. de 2026, 09:00  Reunião",
                             "  5 de jan. de 2026 (dia inteiro) Feriado",
                             "  9 de jan. de 2026, 09:00  Reunião",
                             "  16 de jan. de 2026, 09:00  Reunião",
                             "  23 de jan. de 2026, 09:00  Reunião",
                             "  30 de jan. de 2026, 09:00  Reunião",
                             "  6 de fev. de 2026, 09:00  Reunião",
                         }).join('\n').toStdString());

    // A feed without a name; a page that is no calendar is no error either.
    const ProbeRun unnamed = probe(server.url("sem-nome.ics"), out.file("u.txt"), clock);
    ASSERT_EQ(unnamed.lines.size(), 3);
    EXPECT_TRUE(unnamed.lines[0].endsWith("; nome: —"));
    EXPECT_EQ(unnamed.lines[2].toStdString(), "  10 de jan. de 2026, 12:00  Sem nome");
    const ProbeRun page = probe(server.url("pagina.html"), out.file("p.txt"), clock);
    EXPECT_EQ(page.lines, (QStringList{"baixado: 32 caracteres em 0 ms; nome: —", "ocorrências em 120 dias: 0"}));
}

TEST(MeetingProbe, ErrorLines) {
    ScratchDir site;
    SiteServer server(site.path());
    ASSERT_GT(server.port(), 0);
    ManualClock clock;
    ScratchDir out;
    // Trimmed, and read as the user typed it: no scheme, no feed.
    EXPECT_EQ(probe(" \n127.0.0.1/agenda.ics", out.file("a.txt"), clock).lines,
              QStringList{"erro: Cole o endereço completo, começando com https:// (ou webcal://)."});
    EXPECT_EQ(probe(server.url("nada.ics") + "\n", out.file("b.txt"), clock).lines,
              QStringList{"erro: O endereço respondeu com erro 404."});
    // A report that cannot be written: status 1, and no folder made for it.
    const ProbeRun unwritable = probe(server.url("nada.ics"), out.file("missing/r.txt"), clock);
    EXPECT_EQ(unwritable.status, 1);
    EXPECT_FALSE(QFileInfo::exists(out.file("missing")));
}

TEST(MeetingProbe, TheBinaryRunsItOnItsEventLoop) {
    ScratchDir site;
    writeAll(site.file("agenda.ics"), readAll(fixture("calendar/probe-feed.ics")));
    SiteServer server(site.path());
    ASSERT_GT(server.port(), 0);
    ScratchDir home;
    ScratchDir runtime;
    ScratchDir out;
    const auto velto = [&](const QStringList& arguments) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", home.path());
        for (const char* v : {"XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME"})
            env.insert(v, home.file(QString(v).toLower()));
        env.insert("XDG_RUNTIME_DIR", runtime.path());
        env.insert("QT_QPA_PLATFORM", "offscreen");
        p.setProcessEnvironment(env);
        p.start(veltoBinary(), arguments);
        EXPECT_TRUE(p.waitForFinished(60000));
        return p.exitCode();
    };
    EXPECT_EQ(velto({"--probe-ics", server.url("agenda.ics"), out.file("ok.txt")}), 0);
    const QStringList lines = QString::fromUtf8(readAll(out.file("ok.txt"))).split('\n');
    ASSERT_GE(lines.size(), 2);
    EXPECT_TRUE(lines[0].startsWith("baixado: ")) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].endsWith("; nome: Equipe Velto"));
    EXPECT_TRUE(lines[1].startsWith("ocorrências em 120 dias: "));
    EXPECT_LE(lines.size(), 10);

    EXPECT_EQ(velto({"--probe-ics", server.url("nada.ics"), out.file("404.txt")}), 0);
    EXPECT_EQ(readAll(out.file("404.txt")), "erro: O endereço respondeu com erro 404.");
    EXPECT_EQ(velto({"--probe-ics", "ftp://127.0.0.1/agenda.ics", out.file("bad.txt")}), 0);
    EXPECT_EQ(QString::fromUtf8(readAll(out.file("bad.txt"))),
              "erro: Cole o endereço completo, começando com https:// (ou webcal://).");
    EXPECT_EQ(velto({"--probe-ics", server.url("agenda.ics"), out.file("no/such/r.txt")}), 1);
    // A probe creates none of the application's folders.
    EXPECT_TRUE(QDir(home.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty())
        << QDir(home.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).join(',').toStdString();
}
