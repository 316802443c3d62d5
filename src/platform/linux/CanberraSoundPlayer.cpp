#include "platform/linux/CanberraSoundPlayer.h"

#include "core/logging/Log.h"

#include <canberra.h>

namespace velto {

CanberraSoundPlayer::CanberraSoundPlayer() = default;

CanberraSoundPlayer::~CanberraSoundPlayer() {
    if (m_context) ca_context_destroy(m_context);
}

std::optional<QString> CanberraSoundPlayer::eventFor(const QString& name) {
    if (name == QLatin1String("Tink")) return QStringLiteral("message-new-email");
    if (name == QLatin1String("Glass")) return QStringLiteral("complete");
    return std::nullopt;
}

void CanberraSoundPlayer::play(const QString& name) {
    const auto event = eventFor(name);
    if (!event || m_failed) return;
    if (!m_context) {
        if (ca_context_create(&m_context) != CA_SUCCESS) {
            m_context = nullptr;
            m_failed = true;
            Log::info(Log::app(), QStringLiteral("Sons: o serviço de som não está disponível."));
            return;
        }
        ca_context_change_props(m_context, CA_PROP_APPLICATION_NAME, "Velto Deck", CA_PROP_APPLICATION_ID,
                                "app.veltodeck.VeltoDeck", nullptr);
    }
    const QByteArray id = event->toUtf8();
    // Played in the background; a theme without the event plays nothing.
    const int result = ca_context_play(m_context, 0, CA_PROP_EVENT_ID, id.constData(), nullptr);
    if (result != CA_SUCCESS && result != CA_ERROR_NOTFOUND)
        Log::info(Log::app(), QStringLiteral("Sons: %1 não tocou (%2).").arg(name, QString::fromUtf8(ca_strerror(result))));
}

}  // namespace velto
