#include "app/selfcheck/MeetingProbe.h"

#include "app/selfcheck/ProbeSwitches.h"
#include "core/calendar/CalendarSubscription.h"
#include "core/calendar/ICSParser.h"
#include "core/context/AppContextCategory.h"
#include "core/context/WebMeeting.h"
#include "core/support/TextList.h"
#include "system/apps/FrontApplication.h"
#include "system/calendar/CalendarService.h"
#include "system/context/WebPageButton.h"
#include "ui/panel/ClockText.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTextBoundaryFinder>
#include <QTimer>

#include <cmath>
#include <cstdio>

namespace velto::MeetingProbe {

namespace {

constexpr qint64 kWindowSeconds = 120LL * 86400;
constexpr int kListed = 8;

// User-perceived characters: CR LF is one, so is a letter with its marks.
qsizetype graphemes(const QString& text) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (finder.toNextBoundary() != -1) ++count;
    return count;
}

void finish(const QStringList& lines, const QString& output, const std::function<void(int)>& finished) {
    QString error;
    const bool written = writeProbeReport(lines, output, &error);
    if (!written)
        std::fprintf(stderr, "Velto Deck: não foi possível gravar o relatório %s: %s\n", qUtf8Printable(output),
                     qUtf8Printable(error));
    if (finished) finished(written ? 0 : 1);
}

}  // namespace

QString occurrenceLine(const ICSOccurrence& occurrence, const QLocale& locale) {
    const QDateTime local = occurrence.start.toLocalTime();
    const QString date = occurrence.isAllDay ? ClockText::abbreviatedDate(local, locale)
                                             : ClockText::abbreviatedDateShortTime(local, locale);
    return QStringLiteral("  %1 %2 %3")
        .arg(date, occurrence.isAllDay ? QStringLiteral("(dia inteiro)") : QString(), occurrence.title);
}

void runICS(const QString& url, const QString& output, std::function<void(int)> finished, Clock& clock) {
    QTimer::singleShot(0, qApp, [url, output, finished = std::move(finished), &clock] {
        const auto address = CalendarSubscription::normalizedURL(url);
        if (!address) {
            finish({QStringLiteral("erro: ") + description(CalendarService::SubscriptionError::invalidURL)}, output,
                   finished);
            return;
        }
        const double started = clock.elapsed();
        CalendarService::download(*address, nullptr, [=, &clock](CalendarService::DownloadResult result) {
            if (!result) {
                finish({QStringLiteral("erro: ") + result.error().description}, output, finished);
                return;
            }
            const auto milliseconds = static_cast<qint64>(std::trunc((clock.elapsed() - started) * 1000));
            const QString& text = *result;
            QStringList lines;
            lines << QStringLiteral("baixado: %1 caracteres em %2 ms; nome: %3")
                         .arg(graphemes(text))
                         .arg(milliseconds)
                         .arg(ICSParser::calendarName(text).value_or(QStringLiteral("—")));
            const QDateTime from = clock.now();
            const QDateTime to = clock.now().addSecs(kWindowSeconds);
            const QList<ICSOccurrence> occurrences = ICSParser::occurrences(text, from, to);
            lines << QStringLiteral("ocorrências em 120 dias: %1").arg(occurrences.size());
            for (qsizetype i = 0; i < std::min<qsizetype>(occurrences.size(), kListed); ++i)
                lines << occurrenceLine(occurrences[i]);
            finish(lines, output, finished);
        }, clock);
    });
}

const QStringList& shareLabels() {
    static const QStringList labels{QStringLiteral("Apresentar agora"), QStringLiteral("Present now"),
                                    QStringLiteral("Compartilhar tela"), QStringLiteral("Share screen"),
                                    QStringLiteral("Apresentar")};
    return labels;
}

namespace {

QString flag(bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); }

bool isBrowser(const QString& id) { return categoryFor(id) == AppContextCategory::browser; }

// --probe-meeting
class WebProbe final : public QObject {
public:
    WebProbe(PlatformServices& p, Clock& clock, QString output, bool press, std::function<void(int)> finished)
        : m_p(p), m_clock(clock), m_output(std::move(output)), m_press(press), m_finished(std::move(finished)) {}

    void start() {
        m_lines << QStringLiteral("acessibilidade: ") + flag(m_p.accessibility->isTrusted());
        for (FrontApplication& app : FrontApplication::running(*m_p.windows, *m_p.apps, QCoreApplication::applicationPid()))
            if (isBrowser(*app.bundleID)) m_browsers.push_back(std::move(app));
        browser(0);
    }

private:
    struct Read {
        int code = -1;
        int count = -1;
        int focused = -1;
    };

    void browser(size_t index) {
        if (index == m_browsers.size()) return target();
        const FrontApplication app = m_browsers[index];
        const qint64 pid = *app.pid;
        m_p.accessibility
            ->run([pid](AccessibleTree& tree) {
                Read read;
                const auto root = tree.application(pid, accessible::defaultTimeoutMs);
                if (!root) return read;
                using F = AccessibleTree::Field;
                const AccessibleNode node = tree.describe(*root, F::children, accessible::defaultTimeoutMs);
                if (!node.answered) return read;
                read.code = 0;
                read.count = 0;
                for (const AccessibleNode& w : tree.describe(node.children, F::role | F::states, accessible::defaultTimeoutMs)) {
                    if (w.role != accessible::frame && w.role != accessible::window && w.role != accessible::dialog) continue;
                    ++read.count;
                    if (accessible::has(w.states, accessible::active)) read.focused = 0;
                }
                return read;
            })
            .then(this, [this, index, app, pid](Read read) {
                const QString id = *app.bundleID;
                m_lines << id + QStringLiteral(" pid ") + QString::number(pid) + QStringLiteral(": AXWindows ") +
                               QString::number(read.code) + QStringLiteral(" n=") + QString::number(read.count) +
                               QStringLiteral(", focused ") + QString::number(read.focused);
                QStringList onScreen, titles;
                for (const WindowInfo& w : m_p.windows->windows()) {
                    if (w.pid != pid) continue;
                    titles << w.title;
                    if (w.isViewable) onScreen << (w.title.isEmpty() ? QStringLiteral("(sem nome)") : w.title);
                }
                m_lines << QStringLiteral("  CGWindowList: ") + debugList(onScreen);
                for (const QString& title : titles) {
                    const auto meeting = WebMeeting::detect(title);
                    m_lines << id + QStringLiteral(": “") + title + QStringLiteral("” → ") +
                                   (meeting ? WebMeeting::title(meeting->service) + QLatin1Char(' ') + meeting->name
                                            : QStringLiteral("—"));
                }
                browser(index + 1);
            });
    }

    void target() {
        const FrontApplication front = FrontApplication::current(*m_p.windows, *m_p.apps);
        if (front.bundleID && front.pid && isBrowser(*front.bundleID)) m_target = *front.pid;
        if (!m_target) {
            // The table's last browser, whether in front or not.
            QString fallback;
            for (const KnownApplications& known : knownApplications())
                if (known.category == AppContextCategory::browser) fallback = known.entries.back();
            for (const FrontApplication& app : m_browsers)
                if (!m_target && app.bundleID == fallback) m_target = *app.pid;
        }
        if (!m_target) return devices();
        dump(0, [this] { findShare(); });
    }

    void dump(int limit, std::function<void()> then) {
        m_p.accessibility->run([pid = m_target, limit](AccessibleTree& tree) { return WebPageButton::dump(tree, pid, limit); })
            .then(this, [this, then](QStringList lines) {
                m_lines << lines;
                then();
            });
    }

    void findShare() {
        m_p.accessibility
            ->run([pid = m_target](AccessibleTree& tree) { return WebPageButton::find(tree, shareLabels(), pid); })
            .then(this, [this](std::optional<WebPageButton::Found> found) {
                m_lines << QStringLiteral("botão de compartilhar encontrado (sem apertar): ") +
                               (found ? found->text : QStringLiteral("NÃO"));
                if (!m_press) return devices();
                for (const WindowInfo& w : m_p.windows->windows())
                    if (w.pid == m_target && !w.isHidden) {
                        m_p.windows->requestActivation(w.id);
                        break;
                    }
                m_clock.schedule(0.9, [this] { diagnose(); });
            });
    }

    void diagnose() {
        m_p.accessibility
            ->run([pid = m_target](AccessibleTree& tree) {
                return WebPageButton::find(tree, {QStringLiteral("Compartilhar tela")}, pid);
            })
            .then(this, [this](std::optional<WebPageButton::Found> found) {
                const FrontApplication front = FrontApplication::current(*m_p.windows, *m_p.apps);
                m_lines << QStringLiteral("diagnóstico: ") +
                               WebPageButton::diagnose(found, m_target, *m_p.windows, front.bundleID.value_or(QString()));
                WebPageButton::press(*m_p.accessibility, *m_p.input, *m_p.windows, m_clock, shareLabels(), m_target,
                                     [self = QPointer<WebProbe>(this)](bool pressed) {
                                         if (!self) return;
                                         self->m_lines << QStringLiteral("apertou: ") + flag(pressed);
                                         self->m_clock.schedule(1.8, [self] {
                                             if (!self) return;
                                             self->m_lines << QStringLiteral("— depois do clique —");
                                             self->dump(80, [self] { self->afterPress(); });
                                         });
                                     });
            });
    }

    void afterPress() {
        QStringList windows;
        for (const WindowInfo& w : m_p.windows->windows())
            if (w.pid == m_target && w.isViewable)
                windows << QStringLiteral("0/%1x%2").arg(w.bounds.width()).arg(w.bounds.height());
        m_lines << QStringLiteral("janelas na tela do navegador: ") + debugList(windows);
        devices();
    }

    void devices() {
        m_lines << QStringLiteral("captando áudio: ") + debugList(m_p.capture->processesCapturingInput());
        m_lines << QStringLiteral("câmera em uso: ") + flag(m_p.capture->isAnyCameraInUse());
        finish(m_lines, m_output, m_finished);
        deleteLater();
    }

    PlatformServices& m_p;
    Clock& m_clock;
    QString m_output;
    bool m_press;
    std::function<void(int)> m_finished;
    QStringList m_lines;
    std::vector<FrontApplication> m_browsers;
    qint64 m_target = 0;
};

}  // namespace

void run(PlatformServices& platform, Clock& clock, const QString& output, bool press,
         std::function<void(int)> finished) {
    (new WebProbe(platform, clock, output, press, std::move(finished)))->start();
}

}  // namespace velto::MeetingProbe
