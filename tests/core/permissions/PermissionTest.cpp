#include "core/permissions/PermissionKind.h"
#include "core/permissions/PermissionStatus.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace velto;

TEST(PermissionKind, NineKindsWithTheirTexts) {
    struct Row {
        PermissionKind kind;
        const char *id, *title, *symbol, *usedBy;
    };
    const Row rows[] = {
        {PermissionKind::notifications, "notifications", "Notificações", "bell.badge", "Avisos do sistema"},
        {PermissionKind::calendar, "calendar", "Calendário", "calendar", "Agenda"},
        {PermissionKind::reminders, "reminders", "Lembretes", "checklist", "Tarefas (integração com as listas de tarefas do sistema)"},
        {PermissionKind::camera, "camera", "Câmera", "camera", "Câmera"},
        {PermissionKind::microphone, "microphone", "Microfone", "mic", "Gravação de tela"},
        {PermissionKind::screenRecording, "screenRecording", "Gravação de tela", "rectangle.dashed.badge.record",
         "Screenshot, gravação e OCR"},
        {PermissionKind::accessibility, "accessibility", "Acessibilidade", "accessibility", "Indicador de volume (opcional)"},
        {PermissionKind::automation, "automation", "Automação", "gearshape.2", "Música e mídia"},
        {PermissionKind::bluetooth, "bluetooth", "Bluetooth", "dot.radiowaves.left.and.right", "Sistema"},
    };
    ASSERT_EQ(std::size(rows), allPermissionKinds.size());
    for (size_t i = 0; i < std::size(rows); ++i) {
        const auto& r = rows[i];
        EXPECT_EQ(allPermissionKinds[i], r.kind) << i;
        EXPECT_EQ(id(r.kind), r.id);
        EXPECT_EQ(permissionKind(r.id), r.kind);
        EXPECT_EQ(title(r.kind), QString::fromUtf8(r.title));
        EXPECT_EQ(symbol(r.kind), r.symbol);
        EXPECT_EQ(usedBy(r.kind), QString::fromUtf8(r.usedBy));
        EXPECT_FALSE(explanation(r.kind).isEmpty());
    }
    EXPECT_EQ(std::ranges::count_if(allPermissionKinds, isUsedInCurrentVersion), 8);
    EXPECT_FALSE(isUsedInCurrentVersion(PermissionKind::reminders));

    EXPECT_FALSE(permissionKind("ScreenRecording"));
    EXPECT_FALSE(permissionKind("screenrecording"));
    EXPECT_FALSE(permissionKind(""));
}

TEST(PermissionKind, ExplanationsAreTheExactTexts) {
    EXPECT_EQ(explanation(PermissionKind::bluetooth),
              "Mostrar se o Bluetooth está ligado. Pedida apenas ao tocar em “Verificar” no módulo Sistema.");
    EXPECT_EQ(explanation(PermissionKind::accessibility),
              "Receber as teclas de volume para mostrar o volume no notch no lugar do indicador do sistema. "
              "Só é pedida se você ativar essa opção.");
    EXPECT_EQ(explanation(PermissionKind::automation),
              "Controlar Música e Spotify (tocar, pausar, avançar) e ler a capa. Pedida por player no primeiro controle.");
    EXPECT_EQ(explanation(PermissionKind::notifications),
              "Avisar quando timers, operações com arquivos ou lembretes terminarem, mesmo com o notch recolhido.");
}

TEST(PermissionStatus, LabelsEqualityAndGrant) {
    const std::pair<PermissionStatus, const char*> labels[] = {
        {PermissionStatus::notDetermined(), "Não solicitada"}, {PermissionStatus::granted(), "Permitida"},
        {PermissionStatus::denied(), "Negada"},                {PermissionStatus::restricted(), "Restrita"},
        {PermissionStatus::notGranted(), "Não permitida"},     {PermissionStatus::perApp(), "Por aplicativo"},
        {PermissionStatus::partial("Entrega silenciosa"), "Entrega silenciosa"},
    };
    for (const auto& [status, label] : labels) {
        EXPECT_EQ(status.label(), QString::fromUtf8(label));
        EXPECT_EQ(status.isGranted(), status == PermissionStatus::granted()) << label;
    }
    EXPECT_EQ(PermissionStatus::partial("a"), PermissionStatus::partial("a"));
    EXPECT_NE(PermissionStatus::partial("a"), PermissionStatus::partial("b"));
    EXPECT_NE(PermissionStatus::partial(""), PermissionStatus::notDetermined());
    EXPECT_NE(PermissionStatus::denied(), PermissionStatus::notGranted());
}
