#pragma once

#include "ui/notch/ModuleContext.h"
#include "ui/notch/NotchModule.h"

#include "ui/kit/Text.h"

#include <QLabel>
#include <QString>
#include <QWidget>

#include <memory>
#include <vector>

namespace velto::test {

// A panel module with a fixed id and a plain view.
class FakeModule : public NotchModule {
public:
    explicit FakeModule(QString id, QString symbol = QStringLiteral("square.grid.2x2"))
        : m_id(std::move(id)), m_symbol(std::move(symbol)) {}
    QString id() const override { return m_id; }
    QString title() const override { return m_id.left(1).toUpper() + m_id.mid(1); }
    QString symbol() const override { return m_symbol; }
    QWidget* makeView(const ModuleContext& given) override {
        ++views;
        context = given;
        auto* view = new kit::Text(title() + QStringLiteral(": conteúdo do módulo"), 13, kit::Weight::medium);
        view->setObjectName(QStringLiteral("view-") + m_id);
        return view;
    }
    int views = 0;
    std::optional<ModuleContext> context;  // the last one the panel gave

private:
    QString m_id;
    QString m_symbol;
};

// Modules named "1" ... "n".
struct Modules {
    std::vector<std::unique_ptr<FakeModule>> owned;
    std::vector<NotchModule*> list;
    explicit Modules(int n) {
        for (int i = 1; i <= n; ++i) {
            owned.push_back(std::make_unique<FakeModule>(QString::number(i)));
            list.push_back(owned.back().get());
        }
    }
    NotchModule* operator[](int oneBased) const { return list[static_cast<std::size_t>(oneBased - 1)]; }
};

inline QStringList ids(const std::vector<NotchModule*>& modules) {
    QStringList out;
    for (auto* m : modules) out << m->id();
    return out;
}

}  // namespace velto::test

#include "core/activity/ActivityCenter.h"
#include "core/audio/VolumeHUDState.h"
#include "core/settings/SettingsStore.h"
#include "core/support/Clock.h"
#include "platform/memory/MemoryDesktopPreferences.h"
#include "platform/memory/MemoryWorkspace.h"
#include "support/TestEnvironment.h"
#include "ui/kit/KitTestSupport.h"
#include "core/geometry/NotchGeometry.h"
#include "ui/notch/ModuleRegistry.h"
#include "ui/notch/NotchTestSupport.h"
#include "ui/notch/NotchViewModel.h"

#include <QCoreApplication>

namespace velto::test {

// The stores the notch views read, on a clock the test moves, with animations on another.
struct ViewWorld {
    ScratchDir dir;
    ManualClock clock{QDateTime(QDate(2026, 1, 1), QTime(14, 5), Qt::UTC)};
    ManualMotion motion;
    SettingsStore settings{dir.file("settings.json"), 0.5, clock};
    ActivityCenter activity{std::nullopt, 30, clock};
    VolumeHUDState hud{clock};
    ModuleRegistry modules;

    LiveActivity live(QString id, QString source = QStringLiteral("jobs"), std::int64_t priority = 0) {
        LiveActivity a;
        a.id = id;
        a.source = std::move(source);
        a.symbol = QStringLiteral("doc.on.doc");
        a.title = QStringLiteral("Convertendo ") + id;
        a.priority = priority;
        return a;
    }
    void postFeedback(const QString& title, FeedbackStyle style = FeedbackStyle::success) {
        activity.post(ActivityEvent::make(clock, QStringLiteral("checkmark.circle.fill"), title, style, "jobs"),
                      ActivityCenter::Presentation::transientOnly);
    }
    MemoryDesktopPreferences desktop;
    MemoryWorkspace workspace;
    NotchDependencies dependencies() {
        NotchDependencies d;
        d.clock = &clock;
        d.settings = &settings;
        d.modules = &modules;
        d.activity = &activity;
        d.volumeHUD = &hud;
        d.desktop = &desktop;
        d.workspace = &workspace;
        return d;
    }
    // Lets transitions and springs run out.
    void settle(double seconds = 1.5) {
        motion.advance(seconds);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
};

}  // namespace velto::test
