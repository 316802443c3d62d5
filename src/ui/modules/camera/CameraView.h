#pragma once

// The Camera module's content, by the camera access: the no-access message, the first-use
// message with its button, or the camera: the picture box, then a column with the camera
// choice, the mirror switch, the shutter (or, with a photo, "Salvar", "Copiar" and "Voltar à
// prévia") and the last start's error. The camera runs while the camera content is shown.
//
//   auto* view = new CameraView(camera, activity, clock);

#include "ui/modules/camera/CameraListing.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace velto {

class ActivityCenter;
class CameraPreview;
class CameraService;
class Clock;
namespace kit {
class ModuleMessage;
class NotchActionButton;
class NotchLinkButton;
class PopUpPicker;
class Text;
class ToggleSwitch;
}  // namespace kit

class CameraView : public QWidget {
    Q_OBJECT
public:
    CameraView(CameraService& camera, ActivityCenter& activity, Clock& clock, QWidget* parent = nullptr);
    ~CameraView() override;

    // The shutter: the next picture becomes the photo shown; a failure is reported.
    void capture();
    // Saves the photo shown; the preview returns, or the photo stays when it failed.
    void save();
    // Puts the photo on the clipboard; the photo stays.
    void copy();
    // Back to the live preview, the photo dropped.
    void backToPreview();
    // Where a copied photo goes (default: the clipboard).
    std::function<void(const QImage&)> copyImage;

    CameraScreen screen() const { return m_screen; }
    const QImage& photo() const { return m_photo; }
    bool isBusy() const { return m_busy; }
    kit::ModuleMessage* message() const { return m_message; }
    CameraPreview* preview() const { return m_preview; }
    kit::PopUpPicker* picker() const { return m_picker; }
    kit::Text* cameraName() const { return m_name; }
    kit::ToggleSwitch* mirrorSwitch() const { return m_mirror; }
    kit::NotchActionButton* shutterButton() const { return m_shutter; }
    kit::NotchActionButton* saveButton() const { return m_save; }
    kit::NotchActionButton* copyButton() const { return m_copy; }
    kit::NotchLinkButton* backButton() const { return m_back; }
    kit::Text* errorText() const { return m_error; }

    static QColor errorColor();
    // The control column's width beside the picture box in the module's 600 points.
    static constexpr int kColumnWidth = 290;

protected:
    void showEvent(QShowEvent*) override;
    void hideEvent(QHideEvent*) override;

private:
    void refresh();
    void buildScreen(CameraScreen screen);
    void refreshControls();
    void startCamera();
    void stopCamera();
    void setPhoto(QImage photo);
    void setBusy(bool busy);

    CameraService& m_camera;
    ActivityCenter& m_activity;
    Clock& m_clock;
    CameraScreen m_screen;
    QImage m_photo;
    bool m_busy = false;
    bool m_cameraStarted = false;

    QWidget* m_content = nullptr;
    kit::ModuleMessage* m_message = nullptr;
    CameraPreview* m_preview = nullptr;
    QWidget* m_choice = nullptr;
    kit::PopUpPicker* m_picker = nullptr;
    kit::Text* m_name = nullptr;
    kit::ToggleSwitch* m_mirror = nullptr;
    kit::NotchActionButton* m_shutter = nullptr;
    QWidget* m_photoActions = nullptr;
    kit::NotchActionButton* m_save = nullptr;
    kit::NotchActionButton* m_copy = nullptr;
    kit::NotchLinkButton* m_back = nullptr;
    kit::Text* m_error = nullptr;
};

}  // namespace velto
