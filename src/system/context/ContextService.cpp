#include "system/context/ContextService.h"

#include "core/context/AppContextCategory.h"
#include "core/context/ProfileStore.h"
#include "core/settings/AppSettings.h"
#include "core/support/Clock.h"
#include "platform/Accessibility.h"
#include "platform/AppCatalog.h"
#include "platform/WindowList.h"
#include "system/apps/FrontApplication.h"
#include "system/context/WebPageButton.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>

namespace velto {

namespace {

bool isBrowser(const QString& bundleID) { return categoryFor(bundleID) == AppContextCategory::browser; }

template <class T>
QFuture<std::expected<T, ContextService::ContextError>> failing(ContextService::ContextError::Kind kind,
                                                                const QString& text) {
    return QtFuture::makeReadyFuture(
        std::expected<T, ContextService::ContextError>(std::unexpected(ContextService::ContextError{kind, text})));
}

}  // namespace

QString ContextService::ContextError::description() const {
    switch (kind) {
    case Kind::unsupported: return QStringLiteral("O ") + text + QStringLiteral(" não permite ler a aba atual.");
    case Kind::failed: return text;
    case Kind::noSelection: return QStringLiteral("Nada selecionado no gerenciador de arquivos.");
    }
    return {};
}

ContextService::ContextService(WindowList& windows, AppCatalog& apps, Accessibility& accessibility, Clock& clock,
                               QObject* parent)
    : QObject(parent), m_windows(windows), m_apps(apps), m_accessibility(accessibility), m_clock(clock) {}

ContextService::~ContextService() { m_clock.cancel(m_titleTimer); }

void ContextService::start() {
    if (m_started) return;
    m_started = true;
    update(false);
    connect(&m_windows, &WindowList::activeWindowChanged, this, [this] { update(true); });
}

void ContextService::update(bool activation) {
    const auto active = m_windows.activeWindow();
    if (!active) return;
    const auto window = m_windows.window(*active);
    // Our own panels and windows leave the application the user worked in.
    if (!window || window->pid == QCoreApplication::applicationPid()) return;
    const FrontApplication front = FrontApplication::current(m_windows, m_apps);
    if (!front.bundleID || front.bundleID->isEmpty()) {
        // Found so at start there is nothing to change; an activation of it clears the front.
        if (activation) setFrontApp(std::nullopt);
        return;
    }
    setFrontApp(FrontApp{*front.bundleID, front.name.value_or(*front.bundleID), qint32(window->pid)});
}

void ContextService::setFrontApp(std::optional<FrontApp> app) {
    if (app == m_frontApp) return;
    m_frontApp = std::move(app);
    Q_EMIT frontAppChanged();
    watchMeetingTitle();
}

void ContextService::watchMeetingTitle() {
    m_clock.cancel(m_titleTimer);
    m_titleTimer = 0;
    // Only the built-in table decides what is a browser here, not the user's overrides.
    if (m_frontApp && m_frontApp->pid >= 1 && isBrowser(m_frontApp->bundleID)) {
        pollTitle(m_frontApp->pid, m_frontApp->bundleID);
        return;
    }
    if (m_webMeeting) {
        m_webMeeting.reset();
        Q_EMIT webMeetingChanged();
    }
}

void ContextService::pollTitle(qint64 pid, const QString& bundleID) {
    const auto title = focusedWindowTitle(pid);
    const std::optional<WebMeeting> meeting = title ? WebMeeting::detect(*title) : std::nullopt;
    if (meeting) {
        m_meetingBrowserPID = pid;
        m_meetingBrowserBundleID = bundleID;
    }
    if (meeting != m_webMeeting) {
        m_webMeeting = meeting;
        Q_EMIT webMeetingChanged();
    }
    m_titleTimer = m_clock.schedule(titlePoll, [this, pid, bundleID] {
        m_titleTimer = 0;
        pollTitle(pid, bundleID);
    });
}

QIcon ContextService::icon(const QString& bundleID) {
    if (const auto kept = m_icons.constFind(bundleID); kept != m_icons.constEnd()) return *kept;
    const auto entry = m_apps.application(bundleID);
    if (!entry || entry->icon.isEmpty()) return {};
    QIcon icon;
    if (QFileInfo(entry->icon).isAbsolute()) {
        if (QFileInfo::exists(entry->icon)) icon = QIcon(entry->icon);
    } else {
        icon = QIcon::fromTheme(entry->icon);
    }
    // An icon the theme lacks now may come with a later theme: only what was found is kept.
    if (!icon.isNull()) m_icons.insert(bundleID, icon);
    return icon;
}

QStringList ContextService::windowTitles(qint64 pid) const {
    QStringList titles;
    if (pid <= 0) return titles;
    for (const WindowInfo& w : m_windows.windows())
        if (w.pid == pid) titles << w.title;
    return titles;
}

std::optional<QString> ContextService::focusedWindowTitle(qint64 pid) const {
    if (pid <= 0) return std::nullopt;
    if (const auto active = m_windows.activeWindow())
        if (const auto window = m_windows.window(*active); window && window->pid == pid) return window->title;
    for (const WindowInfo& w : m_windows.windows())
        if (w.pid == pid) return w.title;
    return std::nullopt;
}

QFuture<std::expected<ContextService::BrowserTab, ContextService::ContextError>> ContextService::currentTab() {
    using Result = std::expected<BrowserTab, ContextError>;
    if (!m_frontApp) return failing<BrowserTab>(ContextError::Kind::failed, QStringLiteral("Nenhum navegador em primeiro plano."));
    const FrontApp app = *m_frontApp;
    if (!isBrowser(app.bundleID)) return failing<BrowserTab>(ContextError::Kind::unsupported, app.name);
    const QString unreadable = QStringLiteral("Não foi possível ler do ") + app.name + QLatin1Char('.');
    if (!m_accessibility.isTrusted()) return failing<BrowserTab>(ContextError::Kind::failed, unreadable);
    return m_accessibility.run([app, unreadable](AccessibleTree& tree) -> Result {
        QElapsedTimer spent;
        spent.start();
        const auto left = [&spent]() { return int(tabTimeout * 1000) - int(spent.elapsed()); };
        const auto failed = [&unreadable] { return Result(std::unexpected(ContextError{ContextError::Kind::failed, unreadable})); };
        const auto window = WebPageButton::focusedWindow(tree, app.pid);
        if (!window) return failed();
        // The page's document, shown in the window's chrome; documents themselves are never entered.
        using F = AccessibleTree::Field;
        std::optional<AccessibleElement> document, hidden;
        std::vector<AccessibleElement> level{*window};
        for (int depth = 0; depth < 30 && !level.empty() && !document; ++depth) {
            if (left() <= 0) return failed();
            std::vector<AccessibleElement> next;
            for (const AccessibleNode& n : tree.describe(level, F::role | F::states | F::children,
                                                         std::min(left(), accessible::defaultTimeoutMs))) {
                if (!n.answered) continue;
                if (n.role == accessible::documentWeb) {
                    if (accessible::has(n.states, accessible::showing)) {
                        document = n.element;
                        break;
                    }
                    if (!hidden) hidden = n.element;
                    continue;
                }
                next.insert(next.end(), n.children.begin(), n.children.end());
            }
            level = std::move(next);
        }
        if (!document) document = hidden;
        if (!document || left() <= 0) return failed();
        const auto attributes = tree.documentAttributes(*document, std::min(left(), accessible::defaultTimeoutMs));
        const QString address = attributes ? attributes->value(QStringLiteral("DocURL"),
                                                                attributes->value(QStringLiteral("URI")))
                                           : QString();
        const QUrl url(address);
        if (address.isEmpty() || !url.isValid())
            return std::unexpected(ContextError{ContextError::Kind::failed, QStringLiteral("Nenhuma aba aberta.")});
        QString title = tree.describe(*document, F::name, std::max(1, std::min(left(), accessible::defaultTimeoutMs))).name;
        if (title.isEmpty()) title = url.host(QUrl::FullyEncoded);
        if (title.isEmpty()) title = address;
        return BrowserTab{url, title};
    });
}

QFuture<std::expected<QList<QUrl>, ContextService::ContextError>> ContextService::finderSelection() {
    return failing<QList<QUrl>>(ContextError::Kind::failed,
                                QStringLiteral("Não foi possível ler a seleção do gerenciador de arquivos."));
}

std::optional<SmartContext> currentSmartContext(const AppSettings& settings, const ContextService& context,
                                                const ProfileStore& profiles) {
    return SmartContext::resolve(settings.contextChoices(), context.frontApp(), context.webMeeting(), profiles);
}

}  // namespace velto
