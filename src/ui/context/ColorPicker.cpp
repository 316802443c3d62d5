#include "ui/context/ColorPicker.h"

#include "platform/ScreenGrabber.h"
#include "ui/context/ToolbarListing.h"
#include "ui/kit/Shapes.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace velto {

namespace {
QPointer<ColorPicker> g_current;
constexpr int kLoupe = 11;   // pixels across the magnifier
constexpr int kZoom = 8;
}  // namespace

QString ColorPicker::colorText(const QColor& color) {
    return QStringLiteral("#%1%2%3")
        .arg(color.red(), 2, 16, QLatin1Char('0'))
        .arg(color.green(), 2, 16, QLatin1Char('0'))
        .arg(color.blue(), 2, 16, QLatin1Char('0'))
        .toUpper();
}

ColorPicker* ColorPicker::current() { return g_current; }

void ColorPicker::pick(ScreenGrabber* grabber, Done done) {
    if (g_current) {
        done(std::nullopt);
        return;
    }
    QScreen* primary = QGuiApplication::primaryScreen();
    if (!primary) {
        done(std::nullopt);
        return;
    }
    const QRect area = primary->virtualGeometry();
    const double ratio = primary->devicePixelRatio();
    const QRect pixels(QPoint(int(area.x() * ratio), int(area.y() * ratio)), area.size() * ratio);
    std::optional<QImage> picture = grabber ? grabber->grab(pixels) : std::nullopt;
    if (!picture) picture = primary->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage();
    if (!picture || picture->isNull()) {
        done(std::nullopt);
        return;
    }
    auto* picker = new ColorPicker(*picture, area, std::move(done));
    g_current = picker;
    picker->show();
}

ColorPicker::ColorPicker(QImage frozen, const QRect& area, Done done)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::BypassWindowManagerHint),
      m_frozen(std::move(frozen)), m_done(std::move(done)) {
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("velto-color-picker"));
    setWindowTitle(toolbar_texts::colourPickerTitle);
    setCursor(Qt::CrossCursor);
    setMouseTracking(true);
    setGeometry(area);
}

ColorPicker::~ColorPicker() {
    if (m_done) m_done(std::nullopt);
}

void ColorPicker::showEvent(QShowEvent*) {
    activateWindow();
    raise();
    // The grabs need the window mapped; they are asked for again once it is.
    QTimer::singleShot(0, this, [this] {
        grabMouse(Qt::CrossCursor);
        grabKeyboard();
    });
}

QColor ColorPicker::colorAt(const QPoint& local) const {
    const double sx = double(m_frozen.width()) / std::max(1, width());
    const double sy = double(m_frozen.height()) / std::max(1, height());
    const QPoint at(std::clamp(int(local.x() * sx), 0, m_frozen.width() - 1),
                    std::clamp(int(local.y() * sy), 0, m_frozen.height() - 1));
    return m_frozen.pixelColor(at);
}

void ColorPicker::finish(std::optional<QString> color) {
    releaseMouse();
    releaseKeyboard();
    Done done = std::exchange(m_done, {});
    hide();
    close();
    if (done) done(std::move(color));
}

void ColorPicker::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) return finish(colorText(colorAt(e->position().toPoint())));
    finish(std::nullopt);
}

void ColorPicker::mouseMoveEvent(QMouseEvent* e) {
    const QRect before(m_pointer - QPoint(80, 80), QSize(160, 160));
    m_pointer = e->position().toPoint();
    update(before);
    update(QRect(m_pointer - QPoint(80, 80), QSize(160, 160)));
}

void ColorPicker::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) return finish(std::nullopt);
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        if (rect().contains(m_pointer)) return finish(colorText(colorAt(m_pointer)));
    }
}

void ColorPicker::paintEvent(QPaintEvent* e) {
    QPainter p(this);
    p.drawImage(QRectF(rect()), m_frozen);
    if (!rect().contains(m_pointer)) return;
    // A magnifier of the pixels around the pointer, with the one under it framed.
    const double sx = double(m_frozen.width()) / std::max(1, width());
    const double sy = double(m_frozen.height()) / std::max(1, height());
    const QPoint centre(int(m_pointer.x() * sx), int(m_pointer.y() * sy));
    const QRect source(centre - QPoint(kLoupe / 2, kLoupe / 2), QSize(kLoupe, kLoupe));
    const QRectF loupe(m_pointer.x() + 16, m_pointer.y() + 16, kLoupe * kZoom, kLoupe * kZoom);
    p.setRenderHint(QPainter::Antialiasing);
    p.save();
    p.setClipPath(kit::roundedRect(loupe, 10));
    p.drawImage(loupe, m_frozen.copy(source));
    p.restore();
    p.setPen(QPen(Qt::white, 2));
    p.drawPath(kit::roundedRect(loupe, 10));
    const QRectF cell(loupe.x() + (kLoupe / 2) * kZoom, loupe.y() + (kLoupe / 2) * kZoom, kZoom, kZoom);
    p.setPen(QPen(Qt::black, 1));
    p.drawRect(cell);
    const QString text = colorText(colorAt(m_pointer));
    const QRectF label(loupe.x(), loupe.bottom() + 4, loupe.width(), 20);
    p.fillPath(kit::capsule(label), QColor(0, 0, 0, 190));
    p.setPen(Qt::white);
    p.drawText(label, Qt::AlignCenter, text);
}

}  // namespace velto
