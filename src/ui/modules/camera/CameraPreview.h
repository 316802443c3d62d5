#pragma once

// The Camera module's picture box: 280 × 158 points of black clipped to a rounded rectangle,
// showing the photo just taken, else the camera's live pictures, mirrored while the camera
// says so (the photo never is), filling the box with their aspect kept. Over the live picture:
// the "Ao vivo" badge while the camera runs, a spinner while it starts, and a crossed-out camera
// when nothing runs (no camera, or one that failed to start).

#include <QImage>
#include <QWidget>

namespace velto {

class CameraService;
namespace kit {
class RepeatingClock;
}

class CameraPreview : public QWidget {
    Q_OBJECT
public:
    explicit CameraPreview(CameraService& camera, QWidget* parent = nullptr);
    ~CameraPreview() override;

    static constexpr int kWidth = 280;
    static constexpr int kHeight = 158;
    static constexpr double kCornerRadius = 14;

    // The photo shown in place of the preview (null: the preview).
    void setPhoto(const QImage& photo);
    const QImage& photo() const { return m_photo; }
    bool showsLiveBadge() const;
    bool showsSpinner() const;
    bool showsNoCamera() const;
    // The rectangle, in this widget, where a picture of `size` is drawn filling the box.
    static QRectF fillRect(const QSizeF& picture, const QSizeF& box);

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    void refresh();

    CameraService& m_camera;
    QImage m_photo;
    kit::RepeatingClock* m_spin;
};

}  // namespace velto
