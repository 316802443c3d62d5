#include "platform/linux/X11ScreenList.h"

#include "platform/ScreenCoordinates.h"
#include "platform/linux/XcbConnection.h"

#include <QCursor>
#include <QGuiApplication>
#include <QHash>
#include <QScreen>

#include <xcb/randr.h>

namespace velto {

namespace {

QString outputName(xcb_connection_t* c, xcb_randr_output_t output) {
    XcbReply<xcb_randr_get_output_info_reply_t> info(
        xcb_randr_get_output_info_reply(c, xcb_randr_get_output_info(c, output, XCB_CURRENT_TIME), nullptr));
    if (!info) return {};
    return QString::fromUtf8(reinterpret_cast<const char*>(xcb_randr_get_output_info_name(info.get())),
                             xcb_randr_get_output_info_name_length(info.get()));
}

// Monitor (or output) name -> the connector names that drive it; none when RandR cannot be read.
std::optional<QHash<QString, QStringList>> randrConnectors(XcbConnection& x) {
    QHash<QString, QStringList> result;
    xcb_connection_t* c = x.get();
    if (!x.extension(&xcb_randr_id)) return std::nullopt;
    XcbReply<xcb_randr_query_version_reply_t> version(
        xcb_randr_query_version_reply(c, xcb_randr_query_version(c, 1, 5), nullptr));
    if (!version) return std::nullopt;
    if (version->major_version > 1 || version->minor_version >= 5) {
        XcbReply<xcb_randr_get_monitors_reply_t> monitors(
            xcb_randr_get_monitors_reply(c, xcb_randr_get_monitors(c, x.root(), 1), nullptr));
        if (monitors) {
            for (auto it = xcb_randr_get_monitors_monitors_iterator(monitors.get()); it.rem;
                 xcb_randr_monitor_info_next(&it)) {
                const QString name = x.atomName(it.data->name);
                QStringList connectors;
                const xcb_randr_output_t* outputs = xcb_randr_monitor_info_outputs(it.data);
                for (int i = 0; i < xcb_randr_monitor_info_outputs_length(it.data); ++i)
                    connectors << outputName(c, outputs[i]);
                result.insert(name, connectors);
            }
            return result;
        }
    }
    XcbReply<xcb_randr_get_screen_resources_current_reply_t> resources(xcb_randr_get_screen_resources_current_reply(
        c, xcb_randr_get_screen_resources_current(c, x.root()), nullptr));
    if (!resources) return std::nullopt;
    const xcb_randr_output_t* outputs = xcb_randr_get_screen_resources_current_outputs(resources.get());
    for (int i = 0; i < xcb_randr_get_screen_resources_current_outputs_length(resources.get()); ++i) {
        const QString name = outputName(c, outputs[i]);
        if (!name.isEmpty()) result.insert(name, {name});
    }
    return result;
}

}  // namespace

X11ScreenList::X11ScreenList(QObject* parent) : ScreenList(parent), m_x(XcbConnection::shared()) {
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!app) return;
    connect(app, &QGuiApplication::screenAdded, this, [this](QScreen* s) {
        watch(s);
        changed();
    });
    connect(app, &QGuiApplication::screenRemoved, this, &X11ScreenList::changed);
    connect(app, &QGuiApplication::primaryScreenChanged, this, &X11ScreenList::changed);
    for (QScreen* s : QGuiApplication::screens()) watch(s);
}

X11ScreenList::~X11ScreenList() = default;

void X11ScreenList::watch(QScreen* screen) {
    connect(screen, &QScreen::geometryChanged, this, &X11ScreenList::changed);
    connect(screen, &QScreen::availableGeometryChanged, this, &X11ScreenList::changed);
}

// One change of the screen set arrives as several Qt signals: report it once.
void X11ScreenList::changed() {
    if (m_pending) return;
    m_pending = true;
    QMetaObject::invokeMethod(this, [this] {
        m_pending = false;
        Q_EMIT screensChanged();
    }, Qt::QueuedConnection);
}

std::vector<NativeScreen> X11ScreenList::nativeScreens() const {
    std::vector<NativeScreen> result;
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return result;
    const auto connectors = m_x ? randrConnectors(*m_x) : std::nullopt;
    if (m_x) m_x->flush();
    const QScreen* primary = QGuiApplication::primaryScreen();
    for (QScreen* s : QGuiApplication::screens()) {
        NativeScreen n;
        // Without an output Qt names its stand-in screen after the display (":0.0"): no number then.
        if (!connectors || connectors->contains(s->name())) n.outputName = s->name();
        if (connectors) n.connectors = connectors->value(s->name());
        n.model = s->model().isEmpty() ? s->name() : s->model();
        n.geometry = s->geometry();
        n.availableGeometry = s->availableGeometry();
        // Qt keeps a screen's top-left in device pixels and scales only its size.
        const QRect g = s->geometry();
        const qreal ratio = s->devicePixelRatio();
        n.nativeGeometry = QRect(g.topLeft(), QSize(qRound(g.width() * ratio), qRound(g.height() * ratio)));
        n.isPrimary = s == primary;
        result.push_back(std::move(n));
    }
    return result;
}

std::vector<ScreenInfo> X11ScreenList::screens() const { return describeScreens(nativeScreens()); }

std::optional<QPointF> X11ScreenList::pointerLocation() const {
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (!primary) return std::nullopt;
    return screencoords::toGlobal(QPointF(QCursor::pos()), primary->geometry());
}

}  // namespace velto
