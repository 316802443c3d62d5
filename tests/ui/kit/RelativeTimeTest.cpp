#include "ui/kit/RelativeTime.h"

#include <QDateTime>
#include <QLocale>

#include <gtest/gtest.h>

using namespace velto;

namespace {
const QDateTime kNow(QDate(2026, 1, 1), QTime(12, 0), Qt::UTC);
}  // namespace

TEST(RelativeTime, PicksTheLargestWholeUnit) {
    using U = kit::RelativeUnit;
    struct Case {
        QDateTime date;
        kit::RelativeSpan span;
    };
    const std::vector<Case> cases{
        {kNow, {U::second, 0, false}},
        {kNow.addMSecs(-400), {U::second, 0, false}},
        {kNow.addMSecs(400), {U::second, 0, true}},
        {kNow.addSecs(-59), {U::second, -59, false}},
        {kNow.addSecs(-60), {U::minute, -1, false}},
        {kNow.addSecs(-3599), {U::minute, -59, false}},
        {kNow.addSecs(-2 * 3600 - 1800), {U::hour, -2, false}},
        {kNow.addDays(-1), {U::day, -1, false}},
        {kNow.addSecs(-(7 * 86400 - 1)), {U::day, -6, false}},
        {kNow.addDays(-7), {U::week, -1, false}},
        {kNow.addDays(-20), {U::week, -2, false}},
        {kNow.addMonths(-1), {U::month, -1, false}},
        {kNow.addYears(-1).addSecs(1), {U::month, -11, false}},
        {kNow.addYears(-1), {U::year, -1, false}},
        {kNow.addYears(-3).addDays(-40), {U::year, -3, false}},
        {kNow.addSecs(180), {U::minute, 3, true}},
        {kNow.addDays(3), {U::day, 3, true}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kit::relativeSpan(c.date, kNow), c.span) << c.date.toString(Qt::ISODateWithMs).toStdString();
}

TEST(RelativeTime, NarrowNumericWordsOfTheLocale) {
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    struct Case {
        QDateTime date;
        const char* text;
    };
    const std::vector<Case> cases{
        {kNow, "há 0 seg."},          {kNow.addSecs(-5), "há 5 seg."},  {kNow.addSecs(-300), "há 5 min."},
        {kNow.addSecs(-3600), "há 1 h"}, {kNow.addDays(-3), "há 3 dias"}, {kNow.addDays(-14), "há 2 sem."},
        {kNow.addMonths(-1), "há 1 mês"}, {kNow.addYears(-2), "há 2 anos"}, {kNow.addSecs(180), "em 3 min."},
    };
    for (const Case& c : cases) EXPECT_EQ(kit::relativeTimeText(c.date, kNow, br), QString::fromUtf8(c.text));
    EXPECT_EQ(kit::relativeTimeText(kNow.addSecs(-300), kNow, QLocale(QLocale::English, QLocale::UnitedStates)), "5m ago");
}

TEST(RelativeTime, NamedWideWordsOfTheLocale) {
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    struct Case {
        QDateTime date;
        const char* text;
    };
    const std::vector<Case> cases{
        {kNow, "agora"},
        {kNow.addSecs(-5), "há 5 segundos"},
        {kNow.addSecs(-60), "há 1 minuto"},
        {kNow.addSecs(-300), "há 5 minutos"},
        {kNow.addSecs(-7200), "há 2 horas"},
        {kNow.addDays(-1), "ontem"},
        {kNow.addDays(-2), "anteontem"},
        {kNow.addDays(-3), "há 3 dias"},
        {kNow.addDays(-7), "semana passada"},
        {kNow.addDays(1), "amanhã"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kit::relativeTimeText(c.date, kNow, br, kit::RelativeStyle::named), QString::fromUtf8(c.text));
    // Each style keeps its own formatter: asking for one does not change the other.
    EXPECT_EQ(kit::relativeTimeText(kNow.addSecs(-300), kNow, br), QString::fromUtf8("há 5 min."));
    EXPECT_EQ(kit::relativeTimeText(kNow.addDays(-1), kNow, QLocale(QLocale::English, QLocale::UnitedStates),
                                    kit::RelativeStyle::named),
              "yesterday");
}
