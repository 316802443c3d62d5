#include "ui/context/SmartActions.h"

#include "core/activity/ActivityCenter.h"
#include "core/activity/ActivityEvent.h"
#include "core/context/ProfileStore.h"
#include "core/logging/Log.h"
#include "system/context/KeystrokeSender.h"
#include "system/context/MenuBarService.h"
#include "ui/context/ContextActions.h"
#include "ui/context/ToolbarListing.h"
#include "ui/notch/NotchViewModel.h"

#include <QPointer>

namespace velto::SmartActions {

namespace {

void post(const ToolbarServices& services, const QString& symbol, const QString& title, const QString& detail) {
    services.activity.post(ActivityEvent::make(services.clock, symbol, title, FeedbackStyle::error, kSource, detail),
                           ActivityCenter::Presentation::transientOnly);
}

}  // namespace

void report(const QString& description, const ToolbarServices& services) {
    Log::error(Log::notch(), QStringLiteral("Dazez Adezu falhou: %1").arg(description));
    post(services, QStringLiteral("exclamationmark.triangle.fill"), toolbar_texts::smartFailed, description);
}

void perform(const ProfileItem& item, const ToolbarServices& services, NotchViewModel* model, AppCommands* panel) {
    if (const auto tool = item.action.asTool()) {
        ContextActions::perform(*tool, services, model, panel);
        return;
    }
    // The application in front at the click: a use is counted for it even when another one has
    // come forward by the time the press answers.
    const std::optional<FrontApp> front = services.context.frontApp();
    if (!front) return;
    if (const Shortcut* shortcut = item.action.asShortcut()) {
        Log::debug(Log::notch(), QStringLiteral("Dazez Adezu: atalho enviado (confiável=%1)")
                                     .arg(services.keystrokes.isTrusted() ? QStringLiteral("true") : QStringLiteral("false")));
        services.keystrokes.send(*shortcut, front->pid, [services](std::expected<void, KeystrokeSender::Failure> sent) {
            if (!sent) report(sent.error().description(), services);
        });
        return;
    }
    if (const QStringList* path = item.action.asMenu()) {
        const QStringList titles = *path;
        services.menus.perform(titles, front->pid).then(&services.menus, [services, titles, front](bool pressed) {
            if (pressed) {
                services.profiles.recordMenuUse(titles, front->bundleID);
            } else if (services.menus.isTrusted()) {
                post(services, QStringLiteral("filemenu.and.selection"), toolbar_texts::menuCommandUnavailable,
                     titles.join(toolbar_texts::menuPathSeparator));
            } else {
                report(KeystrokeSender::Failure{KeystrokeSender::Failure::Kind::notTrusted, {}}.description(), services);
            }
        });
    }
}

}  // namespace velto::SmartActions
