#include "platform/linux/CanberraSoundPlayer.h"

#include "core/logging/Log.h"

#include <QCoreApplication>
#include <QPointer>

#include <canberra.h>

namespace velto {

namespace {

// One play in flight: handed to libcanberra's thread and back to the main thread.
struct Request {
    QPointer<CanberraSoundPlayer> player;
    QString name;
    std::function<void(bool)> done;
};

void finished(ca_context*, uint32_t, int error, void* userdata) {
    auto* request = static_cast<Request*>(userdata);
    // libcanberra's own thread: the rest happens on the main thread.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [request, error] {
            const bool played = error == CA_SUCCESS;
            if (!played && error != CA_ERROR_CANCELED && error != CA_ERROR_DESTROYED)
                Log::notice(Log::app(), QStringLiteral("Som \"%1\" não tocado: %2")
                                            .arg(request->name, QString::fromUtf8(ca_strerror(error))));
            if (request->player && request->done) request->done(played);
            delete request;
        },
        Qt::QueuedConnection);
}

}  // namespace

struct CanberraSoundPlayer::Impl {
    ca_context* context = nullptr;
    uint32_t nextID = 1;

    ~Impl() {
        if (context) ca_context_destroy(context);
    }

    // Made on the first sound, so that a session that plays none never talks to the sound server.
    bool ready() {
        if (context) return true;
        if (ca_context_create(&context) != CA_SUCCESS) {
            context = nullptr;
            return false;
        }
        ca_context_change_props(context, CA_PROP_APPLICATION_NAME, "Velto Deck", CA_PROP_APPLICATION_ID,
                                "app.veltodeck.VeltoDeck", nullptr);
        return true;
    }
};

CanberraSoundPlayer::CanberraSoundPlayer(QObject* parent) : QObject(parent), d(std::make_shared<Impl>()) {}

CanberraSoundPlayer::~CanberraSoundPlayer() = default;

QString CanberraSoundPlayer::eventID(const QString& name) {
    if (name == QLatin1String("Glass")) return QStringLiteral("complete");
    if (name == QLatin1String("Tink")) return QStringLiteral("message-new-email");
    return name;
}

void CanberraSoundPlayer::play(const QString& name, std::function<void(bool)> done) {
    auto* request = new Request{this, name, std::move(done)};
    if (!d->ready()) {
        finished(nullptr, 0, CA_ERROR_NOTAVAILABLE, request);
        return;
    }
    ca_proplist* properties = nullptr;
    ca_proplist_create(&properties);
    ca_proplist_sets(properties, CA_PROP_EVENT_ID, eventID(name).toUtf8().constData());
    ca_proplist_sets(properties, CA_PROP_CANBERRA_CACHE_CONTROL, "volatile");
    const int started = ca_context_play_full(d->context, d->nextID++, properties, &finished, request);
    ca_proplist_destroy(properties);
    // Refused at once: the callback will not run.
    if (started != CA_SUCCESS) finished(d->context, 0, started, request);
}

}  // namespace velto
