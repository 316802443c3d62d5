#include "platform/linux/LinuxTrustProbe.h"

#include "platform/linux/XcbConnection.h"

#include <QDBusConnection>
#include <QDBusMessage>

#include <xcb/xinput.h>

namespace velto {

LinuxTrustProbe::LinuxTrustProbe(std::chrono::milliseconds busTimeout) : m_busTimeout(busTimeout) {}

TrustReport LinuxTrustProbe::check() { return {accessibilityBusAnswers(), canReadScreen(), canListenToInput()}; }

bool LinuxTrustProbe::accessibilityBusAnswers() const {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return false;
    const QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"), QStringLiteral("org.a11y.Bus"),
        QStringLiteral("GetAddress"));
    const QDBusMessage reply = bus.call(call, QDBus::Block, static_cast<int>(m_busTimeout.count()));
    return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty() &&
           !reply.arguments().constFirst().toString().isEmpty();
}

bool LinuxTrustProbe::canReadScreen() {
    auto x = XcbConnection::shared();
    if (!x) return false;
    xcb_connection_t* c = x->get();
    XcbReply<xcb_get_image_reply_t> image(xcb_get_image_reply(
        c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, x->root(), 0, 0, 1, 1, ~0u), nullptr));
    x->flush();
    return image != nullptr;
}

bool LinuxTrustProbe::canListenToInput() {
    auto x = XcbConnection::shared();
    return x && x->extension(&xcb_input_id) != nullptr;
}

}  // namespace velto
