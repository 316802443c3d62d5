// Every date, time, weekday, month and relative time the panel writes reads in Brazilian
// Portuguese on a 24-hour clock, whatever the system's locale: the modules of the real container
// and the event editor, built under C, en_US and pt_BR (the default QLocale, LANG and LC_ALL, and
// ICU's default), show the same Portuguese texts and the same pixels.

#include "app/AppDelegate.h"
#include "app/AppServices.h"
#include "core/activity/ActivityCenter.h"
#include "core/calendar/CalendarTestSupport.h"
#include "core/clipboard/ClipboardStore.h"
#include "core/files/CaptureStore.h"
#include "core/support/Clock.h"
#include "platform/memory/MemorySecretStore.h"
#include "platform/memory/MemoryTrustProbe.h"
#include "support/MemoryPlatform.h"
#include "support/PaintedTexts.h"
#include "support/RecordingCommands.h"
#include "support/SharedSecretStore.h"
#include "support/TestEnvironment.h"
#include "system/calendar/CalendarService.h"
#include "ui/kit/Animation.h"
#include "ui/kit/Text.h"
#include "ui/modules/calendar/CalendarListing.h"
#include "ui/modules/calendar/EventEditor.h"
#include "ui/notch/ModuleContext.h"
#include "ui/notch/ModuleRegistry.h"
#include "ui/notch/NotchModule.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCursor>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QStandardPaths>

#include <unicode/uloc.h>

#include <gtest/gtest.h>

using namespace velto;

namespace {

void settle() {
    for (int i = 0; i < 6; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

// The process's locale as a machine set to it has it: Qt's default, the environment and ICU's
// default (which ICU reads from the environment once, at its first use).
class SystemLocale {
public:
    explicit SystemLocale(const char* name) {
        for (const char* variable : {"LANG", "LC_ALL", "LC_TIME"}) {
            saved.emplace_back(variable, qgetenv(variable));
            qputenv(variable, QByteArray(name) + (QByteArray(name) == "C" ? "" : ".UTF-8"));
        }
        QLocale::setDefault(QLocale(QString::fromLatin1(name)));
        UErrorCode status = U_ZERO_ERROR;
        uloc_setDefault(QByteArray(name) == "C" ? "en_US_POSIX" : name, &status);
    }
    ~SystemLocale() {
        for (const auto& [variable, value] : saved) {
            if (value.isNull()) qunsetenv(variable);
            else qputenv(variable, value);
        }
        QLocale::setDefault(previous);
        UErrorCode status = U_ZERO_ERROR;
        uloc_setDefault(nullptr, &status);
    }

private:
    QLocale previous;
    std::vector<std::pair<const char*, QByteArray>> saved;
};

// Every text a view holds in its widgets or paints.
QStringList textsIn(QWidget* view) {
    QStringList texts;
    for (QWidget* w : view->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(view)) continue;
        if (auto* t = qobject_cast<kit::Text*>(w)) texts << t->text();
        else if (auto* l = qobject_cast<QLabel*>(w)) texts << l->text();
        else if (auto* b = qobject_cast<QAbstractButton*>(w)) texts << b->text();
        else if (auto* d = qobject_cast<QDateTimeEdit*>(w)) texts << d->text();
        else if (auto* e = qobject_cast<QLineEdit*>(w)) texts << e->text();
    }
    texts << test::paintedTexts(view);
    texts.removeAll(QString());
    return texts;
}

QImage picture(QWidget* view) {
    settle();
    QImage image(view->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    view->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// What each surface must show, in Portuguese, a minute after the moment below (Wednesday 16
// December 2026, 22:02 in São Paulo) when a copy, an event in the feed and a capture were made,
// before a meeting from 22:30 to 23:00.
struct Surface {
    const char* name;      // a module id, or "editor" for the event editor
    QStringList expected;  // texts the surface holds, among others
};

const QDateTime kNow(QDate(2026, 12, 16), QTime(22, 2), QTimeZone("America/Sao_Paulo"));

class PortugueseDates : public ::testing::Test {
protected:
    void SetUp() override {
        for (const QString& folder : {QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation),
                                      QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation)})
            QDir(folder).removeRecursively();
        LaunchEnvironment env;
        env.clock = &clock;
        env.secrets = [this] { return std::make_unique<test::SharedSecretStore>(secrets); };
        env.trustProbe = [this] { return std::make_unique<MemoryTrustProbe>(trust); };
        env.quit = [] {};
        env.platform = [this](Clock&) {
            test::MemoryPlatform platform;
            PlatformServices taken = platform.take();
            calendar = platform.calendar;
            return taken;
        };
        env.singleInstance = false;
        env.workingDirectory = scratch.path();
        delegate = std::make_unique<AppDelegate>(env);
        ASSERT_EQ(delegate->applicationDidFinishLaunching({QStringLiteral("/usr/bin/velto")}), std::nullopt);
        kit::AnimationDriver::shared().setAnimationsEnabled(false);
        QApplication::setCursorFlashTime(0);
        QCursor::setPos(0, 0);

        AppServices& s = *delegate->services();
        CalendarStore::Event meeting;
        meeting.id = QStringLiteral("review");
        meeting.calendarID = QStringLiteral("home");
        meeting.title = QStringLiteral("Revisão do projeto");
        meeting.start = QDateTime(kNow.date(), QTime(22, 30), kNow.timeZone()).toUTC();
        meeting.end = meeting.start.addSecs(1800);
        calendar->setCalendars({{"home", "Pessoal", std::nullopt, true}});
        calendar->defaultCalendarID = QStringLiteral("home");
        calendar->addEvent(meeting);
        s.calendar().refresh();

        const QDateTime then = clock.now();
        s.clipboard().add(ClipItem::make(ClipKind::text, QStringLiteral("Texto copiado"), std::nullopt, std::nullopt,
                                         std::nullopt, std::nullopt, std::nullopt, QStringLiteral("t:1"), then));
        s.activity().post(ActivityEvent::make(clock, "doc", "Relatório exportado", FeedbackStyle::success, "tests"));
        const QString file = scratch.file("Captura de tela.png");
        test::writeAll(file, "png");
        s.captures().add(CaptureItem(CaptureItem::Kind::screenshot, file, then));
        // A minute later.
        clock.advance(60);
        settle();
    }
    void TearDown() override {
        kit::AnimationDriver::shared().setAnimationsEnabled(true);
        if (delegate) delegate->applicationWillTerminate();
    }

    // The surface built now, in a window of its own away from the pointer.
    std::unique_ptr<QWidget> build(const char* name) {
        AppServices& s = *delegate->services();
        std::unique_ptr<QWidget> view;
        QSize size(640, 320);
        if (QByteArray(name) == "editor") {
            const auto events = s.calendar().events(kNow.date().startOfDay(), kNow.date().addDays(1).startOfDay());
            EXPECT_FALSE(events.isEmpty());
            view = std::make_unique<EventEditor>(events.isEmpty() ? EventDraft::forDay(kNow.date(), clock.now())
                                                                   : EventDraft::forEvent(events.front()),
                                                 s.calendar(), [] {});
        } else {
            NotchModule* module = nullptr;
            for (NotchModule* m : s.modules().modules())
                if (m->id() == QLatin1String(name)) module = m;
            EXPECT_TRUE(module) << name;
            if (!module) return nullptr;
            view.reset(module->makeView(ModuleContext(nullptr, commands)));
            size.setWidth(int(module->contentWidth().value_or(640)));
        }
        view->setGeometry(QRect(QPoint(200, 200), size));
        view->show();
        settle();
        return view;
    }

    test::SystemZone zone{"America/Sao_Paulo"};
    ManualClock clock{kNow.toUTC()};
    MemorySecretStore secrets;
    TrustReport trust{false, true, true};
    test::ScratchDir scratch;
    test::RecordingCommands commands;
    MemoryCalendarStore* calendar = nullptr;
    std::unique_ptr<AppDelegate> delegate;
};

}  // namespace

TEST_F(PortugueseDates, EverySurfaceWritesTheSamePortugueseUnderAnyLocale) {
    const Surface surfaces[] = {
        {"calendar", {"dezembro de 2026", "quarta-feira, 16 de dezembro", "22:30 – 23:00"}},
        {"home", {"qua., 16", "22:30 – 23:00 · em 27 min"}},
        {"clipboard", {"há 1 min."}},
        {"activity", {"há 1 min."}},
        {"captures", {"16 dez. 22:02"}},
        {"editor", {"16/12/2026 22:30"}},
    };
    for (const Surface& surface : surfaces) {
        SCOPED_TRACE(surface.name);
        QImage brazilian;
        for (const char* system : {"pt_BR", "C", "en_US"}) {
            SCOPED_TRACE(system);
            const SystemLocale locale(system);
            std::unique_ptr<QWidget> view = build(surface.name);
            ASSERT_TRUE(view);
            const QStringList texts = textsIn(view.get());
            for (const QString& text : surface.expected)
                EXPECT_TRUE(texts.contains(text)) << text.toStdString() << " not in " << texts.join(" | ").toStdString();
            const QImage shown = picture(view.get());
            // Written beside the test binary, for a person to look at.
            const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/dates");
            QDir().mkpath(folder);
            shown.save(folder + QLatin1Char('/') + QLatin1String(surface.name) + QLatin1Char('-') +
                       QLatin1String(system) + QStringLiteral(".png"));
            if (brazilian.isNull()) brazilian = shown;
            else EXPECT_TRUE(shown == brazilian) << "drawn otherwise than under pt_BR";
        }
    }
}

// The month grid's weekday initials, the week strip's days and the Home agenda card's day badge
// are painted, not held in widgets: the calendar's own texts, under any locale.
TEST_F(PortugueseDates, TheAgendaCalendarIsTheBrazilianOne) {
    for (const char* system : {"C", "en_US", "pt_BR"}) {
        SCOPED_TRACE(system);
        const SystemLocale locale(system);
        const AgendaCalendar c = AgendaCalendar::forLocale();
        EXPECT_EQ(c.firstWeekday, 1);
        EXPECT_EQ(c.veryShortWeekdaySymbols(1), (QStringList{"D", "S", "T", "Q", "Q", "S", "S"}));
        EXPECT_EQ(c.monthTitle(kNow.date()), "dezembro de 2026");
        EXPECT_EQ(c.weekdayAndDay(kNow.date()), "qua., 16");
        EXPECT_EQ(c.shortTime(QDateTime(kNow.date(), QTime(22, 30))), "22:30");
    }
}
