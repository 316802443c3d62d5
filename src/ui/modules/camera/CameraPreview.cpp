#include "ui/modules/camera/CameraPreview.h"

#include "system/camera/CameraService.h"
#include "ui/kit/ContentImage.h"
#include "ui/kit/Fonts.h"
#include "ui/kit/NotchActionButton.h"
#include "ui/kit/NotchPalette.h"
#include "ui/kit/RepeatingClock.h"
#include "ui/kit/Shapes.h"
#include "ui/kit/SymbolCatalog.h"
#include "ui/modules/camera/CameraListing.h"

#include <QFontMetricsF>
#include <QPainter>

namespace velto {

CameraPreview::CameraPreview(CameraService& camera, QWidget* parent)
    : QWidget(parent), m_camera(camera), m_spin(new kit::RepeatingClock(this, 1.0)) {
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(kWidth, kHeight);
    connect(&camera, &CameraService::previewFrameChanged, this, qOverload<>(&QWidget::update));
    connect(&camera, &CameraService::changed, this, &CameraPreview::refresh);
    refresh();
}

CameraPreview::~CameraPreview() { delete m_spin; }

void CameraPreview::setPhoto(const QImage& photo) {
    m_photo = photo;
    refresh();
}

bool CameraPreview::showsLiveBadge() const { return m_camera.isRunning() && m_photo.isNull(); }
bool CameraPreview::showsSpinner() const { return m_camera.isStarting() && m_photo.isNull(); }
bool CameraPreview::showsNoCamera() const {
    return !m_camera.isStarting() && !m_camera.isRunning() && m_photo.isNull();
}

void CameraPreview::refresh() {
    if (showsSpinner()) m_spin->start();
    else m_spin->stop();
    update();
    kit::contentChanged(this);
}

void CameraPreview::resizeEvent(QResizeEvent*) {
    // The camera's pictures come at the size they are shown, in device pixels.
    m_camera.setPreviewSize((QSizeF(size()) * devicePixelRatioF()).toSize());
}

QRectF CameraPreview::fillRect(const QSizeF& picture, const QSizeF& box) {
    if (picture.isEmpty()) return {};
    const double scale = std::max(box.width() / picture.width(), box.height() / picture.height());
    const QSizeF shown = picture * scale;
    return {(box.width() - shown.width()) / 2, (box.height() - shown.height()) / 2, shown.width(), shown.height()};
}

void CameraPreview::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF box = rect();
    p.setClipPath(kit::roundedRect(box, kCornerRadius));
    p.fillRect(box, Qt::black);

    if (!m_photo.isNull()) {
        p.drawImage(fillRect(m_photo.size(), box.size()), m_photo);
        return;
    }
    const QImage& frame = m_camera.previewFrame();
    if (!frame.isNull()) {
        p.save();
        if (m_camera.isMirrored()) {
            p.translate(box.width(), 0);
            p.scale(-1, 1);
        }
        p.drawImage(fillRect(frame.size(), box.size()), frame);
        p.restore();
    }
    if (showsSpinner()) {
        kit::drawSpinner(p, QRectF(box.center() - QPointF(8, 8), QSizeF(16, 16)), m_spin->phase(), kit::white(0.8));
        return;
    }
    // Nothing opening and nothing running: the box says there is no picture; the reason stands
    // beside it.
    if (showsNoCamera()) {
        kit::drawSymbol(p, QRectF(box.center() - QPointF(14, 14), QSizeF(28, 28)), u"video.slash", 22, kit::white(0.6));
        return;
    }
    // "Ao vivo": a dot and the word, white on green, in the top leading corner.
    const QFont font = kit::systemFont(9.5, kit::Weight::bold);
    const QFontMetricsF fm(font);
    const double dot = kit::symbolExtent(9.5);
    const double textWidth = fm.horizontalAdvance(camera_texts::live);
    const QRectF badge(8, 8, 6 + dot + 4 + textWidth + 6, std::ceil(fm.height()) + 6);
    p.fillPath(kit::capsule(badge), kit::srgb(0.2, 0.78, 0.35, 0.85));
    kit::drawSymbol(p, QRectF(badge.left() + 6, badge.top(), dot, badge.height()), u"circle.fill", 6, Qt::white);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRectF(badge.left() + 6 + dot + 4, badge.top(), textWidth + 1, badge.height()),
               Qt::AlignLeft | Qt::AlignVCenter, camera_texts::live);
}

}  // namespace velto
