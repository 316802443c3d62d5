#include "ui/modules/camera/CameraView.h"

#include "core/activity/ActivityCenter.h"
#include "system/camera/CameraService.h"
#include "ui/kit/ModuleMessage.h"
#include "ui/kit/NotchActionButton.h"
#include "ui/kit/NotchLinkButton.h"
#include "ui/kit/NotchPalette.h"
#include "ui/kit/PopUpPicker.h"
#include "ui/kit/Stack.h"
#include "ui/kit/SymbolView.h"
#include "ui/kit/Text.h"
#include "ui/kit/ToggleSwitch.h"
#include "ui/modules/camera/CameraPreview.h"

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QVBoxLayout>

namespace velto {

QColor CameraView::errorColor() { return kit::srgb(1.0, 0.42, 0.40); }

CameraView::CameraView(CameraService& camera, ActivityCenter& activity, Clock& clock, QWidget* parent)
    : QWidget(parent), m_camera(camera), m_activity(activity), m_clock(clock),
      m_screen(cameraScreen(camera.authorization())) {
    setAttribute(Qt::WA_TranslucentBackground);
    copyImage = [](const QImage& image) { QGuiApplication::clipboard()->setImage(image); };
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    buildScreen(m_screen);
    connect(&camera, &CameraService::changed, this, &CameraView::refresh);
}

CameraView::~CameraView() { stopCamera(); }

void CameraView::refresh() {
    const CameraScreen screen = cameraScreen(m_camera.authorization());
    if (screen != m_screen) {
        // Leaving the camera content stops the camera; arriving at it starts it.
        if (m_screen == CameraScreen::camera) stopCamera();
        buildScreen(screen);
        if (screen == CameraScreen::camera && isVisible()) startCamera();
        return;
    }
    refreshControls();
}

void CameraView::buildScreen(CameraScreen screen) {
    m_screen = screen;
    delete m_content;
    m_content = nullptr;
    m_message = nullptr;
    m_preview = nullptr;
    m_choice = nullptr;
    m_picker = nullptr;
    m_name = nullptr;
    m_mirror = nullptr;
    m_shutter = m_save = m_copy = nullptr;
    m_photoActions = nullptr;
    m_back = nullptr;
    m_error = nullptr;
    m_photo = QImage();
    m_busy = false;

    switch (screen) {
    case CameraScreen::noAccess:
        m_message = new kit::ModuleMessage(QStringLiteral("video.slash"), camera_texts::noAccessTitle,
                                           camera_texts::noAccessMessage);
        m_content = m_message;
        break;
    case CameraScreen::firstUse: {
        QPointer<CameraView> self(this);
        m_message = new kit::ModuleMessage(camera_texts::symbol, camera_texts::askTitle, camera_texts::askMessage,
                                           camera_texts::askAction, [self] {
                                               if (self) self->m_camera.start();
                                           });
        m_content = m_message;
        break;
    }
    case CameraScreen::camera: {
        m_preview = new CameraPreview(m_camera);
        m_choice = new QWidget;
        auto* choiceLayout = new QVBoxLayout(m_choice);
        choiceLayout->setContentsMargins(0, 0, 0, 0);
        m_mirror = new kit::ToggleSwitch(camera_texts::mirror, m_camera.isMirrored(),
                                         [this](bool on) { m_camera.setMirrored(on); });
        m_shutter = new kit::NotchActionButton(camera_texts::shutter, QStringLiteral("camera.shutter.button"), true,
                                               false, [this] { capture(); });
        m_save = new kit::NotchActionButton(camera_texts::save, QStringLiteral("square.and.arrow.down"), true, false,
                                            [this] { save(); });
        m_copy = new kit::NotchActionButton(camera_texts::copy, QStringLiteral("doc.on.doc"), false, false,
                                            [this] { copy(); });
        m_back = new kit::NotchLinkButton(camera_texts::back, [this] { backToPreview(); });
        m_photoActions = kit::container(kit::Stack::vertical(8)
                                            .crossAlignment(Qt::AlignLeft)
                                            .add(kit::container(kit::Stack::horizontal(6).add(m_save).add(m_copy)))
                                            .add(m_back));
        m_error = new kit::Text(QString(), 10.5);
        m_error->setColor(errorColor());
        m_error->setWrapWidth(kColumnWidth);
        auto* column = kit::container(kit::Stack::vertical(8)
                                          .crossAlignment(Qt::AlignLeft)
                                          .add(m_choice)
                                          .add(m_mirror)
                                          .add(m_shutter)
                                          .add(m_photoActions)
                                          .add(m_error)
                                          .spring());
        m_content = kit::container(
            kit::Stack::horizontal(14).crossAlignment(Qt::AlignTop).add(m_preview).add(column, Qt::AlignTop).spring());
        break;
    }
    }
    layout()->addWidget(m_content);
    refreshControls();
}

void CameraView::refreshControls() {
    if (m_screen != CameraScreen::camera) return;
    // The camera choice: a picker for several, the name of one, nothing for none.
    const auto& devices = m_camera.devices();
    const CameraChoice choice = cameraChoice(devices.size());
    std::vector<kit::PopUpPicker::Option> options;
    for (const CameraDevice& d : devices) options.push_back({d.id, d.name});
    const QString selected = m_camera.selectedID().value_or(QString());
    if (choice == CameraChoice::picker) {
        if (m_name) m_name->hide();
        if (!m_picker) {
            m_picker = new kit::PopUpPicker(camera_texts::picker, options, selected, [this](const QString& id) {
                m_camera.select(id);
            });
            m_choice->layout()->addWidget(m_picker);
        }
        m_picker->setOptions(options);
        m_picker->setSelected(selected);
        m_picker->show();
    } else if (choice == CameraChoice::name) {
        if (m_picker) m_picker->hide();
        if (!m_name) {
            m_name = new kit::Text(QString(), 11, kit::Weight::medium);
            m_name->setRole(kit::PaletteRole::secondary);
            m_name->setLineLimit(1);
            auto* row = kit::container(
                kit::Stack::horizontal(5).add([] {
                    auto* icon = new kit::SymbolView(camera_texts::symbol, 11);
                    icon->setRole(kit::PaletteRole::secondary);
                    return icon;
                }()).add(m_name));
            m_choice->layout()->addWidget(row);
        }
        m_name->setText(devices.front().name);
        m_name->parentWidget()->show();
    } else {
        if (m_picker) m_picker->hide();
        if (m_name) m_name->parentWidget()->hide();
    }
    m_choice->setVisible(choice != CameraChoice::none);

    m_mirror->setChecked(m_camera.isMirrored());
    const bool withPhoto = !m_photo.isNull();
    m_shutter->setVisible(!withPhoto);
    m_photoActions->setVisible(withPhoto);
    m_shutter->setBusy(m_busy);
    // Busy also disables it; without a running camera it stays disabled.
    if (!m_busy) m_shutter->setEnabled(m_camera.isRunning());
    m_error->setText(m_camera.lastError().value_or(QString()));
    m_error->setVisible(m_camera.lastError().has_value());
}

void CameraView::showEvent(QShowEvent*) {
    if (m_screen == CameraScreen::camera) startCamera();
}

void CameraView::hideEvent(QHideEvent*) { stopCamera(); }

void CameraView::startCamera() {
    if (m_cameraStarted) return;
    m_cameraStarted = true;
    m_camera.start();
}

void CameraView::stopCamera() {
    if (!m_cameraStarted) return;
    m_cameraStarted = false;
    m_camera.stop();
}

void CameraView::setPhoto(QImage photo) {
    m_photo = std::move(photo);
    if (m_preview) m_preview->setPhoto(m_photo);
    refreshControls();
}

void CameraView::setBusy(bool busy) {
    m_busy = busy;
    refreshControls();
}

void CameraView::capture() {
    if (m_busy || m_screen != CameraScreen::camera) return;
    setBusy(true);
    QPointer<CameraView> self(this);
    ActivityCenter* activity = &m_activity;
    Clock* clock = &m_clock;
    m_camera.capturePhoto([self, activity, clock](std::expected<QImage, QString> photo) {
        if (!photo) activity->post(photoFailedEvent(*clock));
        if (!self) return;
        if (photo) self->setPhoto(std::move(*photo));
        self->setBusy(false);
    });
}

void CameraView::save() {
    if (m_photo.isNull()) return;
    const auto saved = CameraService::save(m_photo, m_clock.now().toLocalTime());
    if (!saved) {
        m_activity.post(saveFailedEvent(m_clock, saved.error()));
        return;
    }
    m_activity.post(photoSavedEvent(m_clock, QFileInfo(*saved).fileName()));
    setPhoto({});
}

void CameraView::copy() {
    if (m_photo.isNull()) return;
    if (copyImage) copyImage(m_photo);
    m_activity.post(photoCopiedEvent(m_clock), ActivityCenter::Presentation::transientOnly);
}

void CameraView::backToPreview() { setPhoto({}); }

}  // namespace velto
