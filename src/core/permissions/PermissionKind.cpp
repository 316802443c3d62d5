#include "core/permissions/PermissionKind.h"

namespace velto {

QString id(PermissionKind kind) { return json::toRawQString(kind); }

std::optional<PermissionKind> permissionKind(const QString& rawValue) {
    const QByteArray utf8 = rawValue.toUtf8();
    return json::fromRaw<PermissionKind>(std::string_view(utf8.constData(), static_cast<size_t>(utf8.size())));
}

QString title(PermissionKind kind) {
    switch (kind) {
    case PermissionKind::notifications: return QStringLiteral("Notificações");
    case PermissionKind::calendar: return QStringLiteral("Calendário");
    case PermissionKind::reminders: return QStringLiteral("Lembretes");
    case PermissionKind::camera: return QStringLiteral("Câmera");
    case PermissionKind::microphone: return QStringLiteral("Microfone");
    case PermissionKind::screenRecording: return QStringLiteral("Gravação de tela");
    case PermissionKind::accessibility: return QStringLiteral("Acessibilidade");
    case PermissionKind::automation: return QStringLiteral("Automação");
    case PermissionKind::bluetooth: return QStringLiteral("Bluetooth");
    }
    return {};
}

QString symbol(PermissionKind kind) {
    switch (kind) {
    case PermissionKind::notifications: return QStringLiteral("bell.badge");
    case PermissionKind::calendar: return QStringLiteral("calendar");
    case PermissionKind::reminders: return QStringLiteral("checklist");
    case PermissionKind::camera: return QStringLiteral("camera");
    case PermissionKind::microphone: return QStringLiteral("mic");
    case PermissionKind::screenRecording: return QStringLiteral("rectangle.dashed.badge.record");
    case PermissionKind::accessibility: return QStringLiteral("accessibility");
    case PermissionKind::automation: return QStringLiteral("gearshape.2");
    case PermissionKind::bluetooth: return QStringLiteral("dot.radiowaves.left.and.right");
    }
    return {};
}

QString usedBy(PermissionKind kind) {
    switch (kind) {
    case PermissionKind::notifications: return QStringLiteral("Avisos do sistema");
    case PermissionKind::calendar: return QStringLiteral("Agenda");
    case PermissionKind::reminders: return QStringLiteral("Tarefas (integração com as listas de tarefas do sistema)");
    case PermissionKind::camera: return QStringLiteral("Câmera");
    case PermissionKind::microphone: return QStringLiteral("Gravação de tela");
    case PermissionKind::screenRecording: return QStringLiteral("Screenshot, gravação e OCR");
    case PermissionKind::accessibility: return QStringLiteral("Indicador de volume (opcional)");
    case PermissionKind::automation: return QStringLiteral("Música e mídia");
    case PermissionKind::bluetooth: return QStringLiteral("Sistema");
    }
    return {};
}

QString explanation(PermissionKind kind) {
    switch (kind) {
    case PermissionKind::notifications:
        return QStringLiteral("Avisar quando timers, operações com arquivos ou lembretes terminarem, mesmo com o notch recolhido.");
    case PermissionKind::calendar:
        return QStringLiteral("Mostrar e criar compromissos, contagem regressiva e links de reunião.");
    case PermissionKind::reminders:
        return QStringLiteral("Sincronizar tarefas com as listas de tarefas do sistema, se você quiser.");
    case PermissionKind::camera:
        return QStringLiteral("Prévia rápida da câmera e fotos. A câmera é desligada assim que o módulo é fechado.");
    case PermissionKind::microphone:
        return QStringLiteral("Áudio do microfone, se você ativar essa opção nas gravações de tela.");
    case PermissionKind::screenRecording:
        return QStringLiteral("Capturas de tela e gravações iniciadas por você. Nada é capturado em segundo plano.");
    case PermissionKind::accessibility:
        return QStringLiteral("Receber as teclas de volume para mostrar o volume no notch no lugar do indicador do sistema. "
                              "Só é pedida se você ativar essa opção.");
    case PermissionKind::automation:
        return QStringLiteral("Controlar Música e Spotify (tocar, pausar, avançar) e ler a capa. "
                              "Pedida por player no primeiro controle.");
    case PermissionKind::bluetooth:
        return QStringLiteral("Mostrar se o Bluetooth está ligado. Pedida apenas ao tocar em “Verificar” no módulo Sistema.");
    }
    return {};
}

bool isUsedInCurrentVersion(PermissionKind kind) { return kind != PermissionKind::reminders; }

}  // namespace velto
