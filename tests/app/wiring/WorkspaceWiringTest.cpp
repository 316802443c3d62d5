// What the desktop did not open reaches the activity feed through the service wiring: an error
// that names the file or the address in Portuguese and says what this computer lacks.

#include "app/AppServices.h"
#include "app/ServiceWiring.h"
#include "core/activity/ActivityCenter.h"
#include "core/support/Clock.h"
#include "platform/memory/MemoryWorkspace.h"
#include "support/MemoryPlatform.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

using namespace velto;

TEST(WorkspaceWiring, WhatNothingOpenedIsAnErrorInTheFeed) {
    test::ScratchDir dir;
    ManualClock clock{QDateTime(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC)};
    test::MemoryPlatform platform;
    AppServices services(AppPaths(dir.file("s"), dir.file("c"), dir.file("t")), DataProtectionStatus::disabled(), clock,
                         platform.take());
    ServiceWiring::start(services);
    MemoryWorkspace* workspace = platform.workspace;

    using R = Workspace::Request;
    const struct {
        R request;
        QUrl item;
        const char* title;
        const char* detail;
    } cases[] = {
        {R::open, QUrl::fromLocalFile("/home/ana/Documentos/relatório final.odt"), "Não foi possível abrir “relatório final.odt”",
         "Nenhum aplicativo deste computador abre esse item."},
        {R::reveal, QUrl::fromLocalFile("/home/ana/fila"), "Não foi possível mostrar “fila” no gerenciador de arquivos",
         "Nenhum gerenciador de arquivos respondeu neste computador."},
        {R::open, QUrl("https://example.org/entrar?codigo=482913"), "Não foi possível abrir o link",
         "Nenhum navegador está configurado neste computador."},
        {R::open, QUrl("mailto:ana@example.org?subject=Oi"), "Não foi possível escrever para ana@example.org",
         "Nenhum programa de e-mail está configurado neste computador."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        Q_EMIT workspace->notOpened(c.request, c.item);
        const std::optional<ActivityEvent>& shown = services.activity().feedback();
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->title, QString::fromUtf8(c.title));
        EXPECT_EQ(shown->detail, QString::fromUtf8(c.detail));
        EXPECT_EQ(shown->style, FeedbackStyle::error);
        EXPECT_EQ(shown->symbol, "exclamationmark.triangle.fill");
        EXPECT_EQ(services.activity().history().front(), *shown);
    }
    EXPECT_EQ(services.activity().history().size(), 4);
}
