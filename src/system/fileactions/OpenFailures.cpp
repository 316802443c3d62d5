#include "system/fileactions/OpenFailures.h"

#include "core/activity/ActivityCenter.h"

#include <QFileInfo>

namespace velto {

OpenFailures::OpenFailures(ActivityCenter& activity, Clock& clock, QObject* parent)
    : QObject(parent), m_activity(activity), m_clock(clock) {}

OpenFailures::Notice OpenFailures::notice(Workspace::Request request, const QUrl& item) {
    const auto quoted = [](const QString& name) { return QStringLiteral("“") + name + QStringLiteral("”"); };
    if (!item.isLocalFile()) {
        if (item.scheme().compare(QLatin1String("mailto"), Qt::CaseInsensitive) == 0)
            return {QStringLiteral("Não foi possível escrever para ") + item.path(),
                    QStringLiteral("Nenhum programa de e-mail está configurado neste computador.")};
        return {QStringLiteral("Não foi possível abrir o link"),
                QStringLiteral("Nenhum navegador está configurado neste computador.")};
    }
    const QString path = item.toLocalFile();
    const QString name = QFileInfo(path).fileName().isEmpty() ? path : QFileInfo(path).fileName();
    if (request == Workspace::Request::reveal)
        return {QStringLiteral("Não foi possível mostrar ") + quoted(name) + QStringLiteral(" no gerenciador de arquivos"),
                QStringLiteral("Nenhum gerenciador de arquivos respondeu neste computador.")};
    return {QStringLiteral("Não foi possível abrir ") + quoted(name),
            QStringLiteral("Nenhum aplicativo deste computador abre esse item.")};
}

void OpenFailures::report(Workspace::Request request, const QUrl& item) {
    const Notice told = notice(request, item);
    m_activity.post(ActivityEvent::make(m_clock, QStringLiteral("exclamationmark.triangle.fill"), told.title,
                                        FeedbackStyle::error, activitySource, told.detail));
}

}  // namespace velto
