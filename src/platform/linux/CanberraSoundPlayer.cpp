#include "platform/linux/CanberraSoundPlayer.h"

#include "core/logging/Log.h"
#include "platform/linux/LibrarySymbols.h"

#include <QCoreApplication>
#include <QPointer>

#include <canberra.h>
#include <dlfcn.h>

namespace velto {

namespace {

// libcanberra, opened on the first sound: an idle notch that plays none never maps it.
struct Canberra {
    decltype(&ca_context_create) create = nullptr;
    decltype(&ca_context_destroy) destroy = nullptr;
    decltype(&ca_context_change_props) changeProps = nullptr;
    decltype(&ca_context_play_full) playFull = nullptr;
    decltype(&ca_proplist_create) proplistCreate = nullptr;
    decltype(&ca_proplist_sets) proplistSets = nullptr;
    decltype(&ca_proplist_destroy) proplistDestroy = nullptr;
    decltype(&ca_strerror) strerror = nullptr;
    bool loaded = false;
};

const Canberra& canberra() {
    static const Canberra loaded = [] {
        Canberra c;
        // Its playing thread may outlive a context.
        void* library = openForGood("libcanberra.so.0", "libcanberra");
        if (!library) return c;
        c.loaded = resolveSymbol(library, "ca_context_create", c.create) && resolveSymbol(library, "ca_context_destroy", c.destroy) &&
                   resolveSymbol(library, "ca_context_change_props", c.changeProps) &&
                   resolveSymbol(library, "ca_context_play_full", c.playFull) &&
                   resolveSymbol(library, "ca_proplist_create", c.proplistCreate) &&
                   resolveSymbol(library, "ca_proplist_sets", c.proplistSets) &&
                   resolveSymbol(library, "ca_proplist_destroy", c.proplistDestroy) && resolveSymbol(library, "ca_strerror", c.strerror);
        return c;
    }();
    return loaded;
}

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
            if (!played && error != CA_ERROR_CANCELED && error != CA_ERROR_DESTROYED) {
                const Canberra& c = canberra();
                const QString reason = c.loaded ? QString::fromUtf8(c.strerror(error)) : QStringLiteral("libcanberra indisponível");
                Log::notice(Log::app(), QStringLiteral("Som \"%1\" não tocado: %2").arg(request->name, reason));
            }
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
        if (context) canberra().destroy(context);
    }

    // Made on the first sound, so that a session that plays none never talks to the sound server.
    bool ready() {
        if (context) return true;
        const Canberra& c = canberra();
        if (!c.loaded || c.create(&context) != CA_SUCCESS) {
            context = nullptr;
            return false;
        }
        c.changeProps(context, CA_PROP_APPLICATION_NAME, "Velto Deck", CA_PROP_APPLICATION_ID,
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
    const Canberra& c = canberra();
    ca_proplist* properties = nullptr;
    c.proplistCreate(&properties);
    c.proplistSets(properties, CA_PROP_EVENT_ID, eventID(name).toUtf8().constData());
    c.proplistSets(properties, CA_PROP_CANBERRA_CACHE_CONTROL, "volatile");
    const int started = c.playFull(d->context, d->nextID++, properties, &finished, request);
    c.proplistDestroy(properties);
    // Refused at once: the callback will not run.
    if (started != CA_SUCCESS) finished(d->context, 0, started, request);
}

}  // namespace velto
