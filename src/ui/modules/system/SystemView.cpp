#include "ui/modules/system/SystemView.h"

#include "system/audio/AudioService.h"
#include "system/devices/ConnectivityService.h"
#include "system/devices/DeviceServices.h"
#include "ui/kit/ContentImage.h"
#include "ui/kit/GlassCard.h"
#include "ui/kit/GlassCard.h"
#include "ui/kit/KeyedList.h"
#include "ui/kit/NotchCard.h"
#include "ui/kit/NotchCard.h"
#include "ui/kit/RepeatingClock.h"
#include "ui/kit/RepeatingClock.h"
#include "ui/kit/Shapes.h"
#include "ui/kit/Shapes.h"
#include "ui/kit/Stack.h"
#include "ui/kit/SymbolView.h"
#include "ui/kit/Text.h"
#include "ui/kit/TimelineClock.h"
#include "ui/kit/TimelineClock.h"
#include "ui/kit/WhiteGlow.h"
#include "ui/panel/VolumeControl.h"

#include <QPainter>

namespace velto {

namespace {
kit::Text* sectionLabel(const QString& text) {
    auto* label = new kit::Text(text, 10.5, kit::Weight::semibold);
    label->setRole(kit::PaletteRole::tertiary);
    return label;
}
}  // namespace

// --- SystemTileView ---

SystemTileView::SystemTileView(QWidget* parent) : HoverButton({}, parent) {
    setAttribute(Qt::WA_TranslucentBackground);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_button) Q_EMIT activated();
    });
    m_symbol = new kit::SymbolView(QString(), 15);
    kit::frame(m_symbol, 22, std::nullopt);
    m_title = new kit::Text(QString(), 12, kit::Weight::semibold);
    m_title->setLineLimit(1);
    m_subtitle = new kit::Text(QString(), 10.5);
    m_subtitle->setRole(kit::PaletteRole::secondary);
    m_subtitle->setLineLimit(1);
    auto* texts = kit::container(
        kit::Stack::vertical(0).crossAlignment(Qt::AlignLeft).add(m_title).add(m_subtitle));
    auto row = kit::Stack::horizontal(8).padding(10, 0).add(m_symbol).add(texts);
    row.stretch(texts);
    row.install(this);
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFocusPolicy(Qt::NoFocus);
}

void SystemTileView::setTile(const SystemTile& tile) {
    m_tile = tile;
    m_symbol->setName(tile.symbol);
    if (tile.tint) m_symbol->setColor(*tile.tint);
    else m_symbol->setRole(kit::PaletteRole::primary);
    m_title->setText(tile.title);
    m_subtitle->setText(tile.subtitle);
    m_subtitle->setHidden(tile.subtitle.isEmpty());
    // Read as one element.
    setAccessibleName(tile.subtitle.isEmpty() ? tile.title : tile.title + QStringLiteral(", ") + tile.subtitle);
}

void SystemTileView::setButton(bool button) {
    m_button = button;
    setCursor(m_button ? Qt::PointingHandCursor : Qt::ArrowCursor);
    update();
    kit::contentChanged(this);
}

void SystemTileView::paintEvent(QPaintEvent*) {
    const kit::NotchPalette& p = kit::paletteOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(kit::roundedRect(rect(), 12), m_button && isHovering() ? p.surfaceHover : p.surface);
}

// --- AccessoryRow ---

AccessoryRow::AccessoryRow(const AccessoryInfo& accessory, QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TranslucentBackground);
    m_name = new kit::Text(QString(), 11);
    m_name->setLineLimit(1);
    m_battery = new kit::Text(QString(), 11, kit::Weight::semibold);
    auto row = kit::Stack::horizontal(6).add(m_name).spring().space(4).add(m_battery);
    row.stretch(m_name, 0);
    row.install(this);
    setAccessory(accessory);
}

void AccessoryRow::setAccessory(const AccessoryInfo& accessory) {
    const AccessoryLook look = accessoryLook(accessory);
    m_name->setText(accessory.name);
    m_battery->setText(look.battery);
    if (look.low) m_battery->setColor(system_colors::red());
    else m_battery->setRole(kit::PaletteRole::secondary);
    m_battery->setToolTip(look.help.value_or(QString()));
}

// --- SystemView ---

SystemView::SystemView(AudioService& audio, ConnectivityService& connectivity, PowerInfo& power,
                       Accessories& accessories, CaptureDeviceActivity& capture, Clock& clock,
                       std::optional<kit::NotchPalette> palette, QWidget* parent)
    : QWidget(parent),
      m_audio(audio),
      m_connectivity(connectivity),
      m_power(power),
      m_accessories(accessories),
      m_capture(capture),
      m_clock(clock) {
    if (palette) kit::installPalette(this, *palette);
    setAttribute(Qt::WA_TranslucentBackground);

    m_battery = new SystemTileView;
    m_volume = new VolumeControl(m_audio);
    auto* volumeCard = new kit::NotchCard(
        10, kit::container(kit::Stack::vertical(4).crossAlignment(Qt::Alignment())
                               .add(sectionLabel(system_texts::volume), Qt::AlignLeft)
                               .add(m_volume)));
    m_noAccessories = new kit::Text(system_texts::noAccessories, 10.5);
    m_noAccessories->setRole(kit::PaletteRole::secondary);
    m_noAccessories->setWrapWidth(kLeftColumnWidth - 8);
    m_accessoryView = new kit::KeyedList(Qt::Vertical, 4);
    auto accessoryStack = kit::Stack::vertical(4)
                              .padding(4, 0)
                              .crossAlignment(Qt::Alignment())
                              .add(sectionLabel(system_texts::accessories), Qt::AlignLeft)
                              .add(m_noAccessories, Qt::AlignLeft)
                              .add(m_accessoryView);
    accessoryStack.stretch(m_accessoryView);
    auto* accessoriesColumn = kit::container(accessoryStack);

    auto left = kit::Stack::vertical(8)
                    .crossAlignment(Qt::Alignment())
                    .add(m_battery)
                    .add(volumeCard)
                    .add(accessoriesColumn);
    left.stretch(accessoriesColumn);
    auto* leftColumn = kit::container(left);
    leftColumn->setFixedWidth(kLeftColumnWidth);

    m_network = new SystemTileView;
    m_bluetooth = new SystemTileView;
    connect(m_bluetooth, &SystemTileView::activated, this, &SystemView::checkBluetooth);
    m_microphone = new SystemTileView;
    m_camera = new SystemTileView;
    auto* firstRow = kit::container(kit::Stack::horizontal(8).add(m_network).add(m_bluetooth));
    auto* secondRow = kit::container(kit::Stack::horizontal(8).add(m_microphone).add(m_camera));
    auto* rightColumn = kit::container(
        kit::Stack::vertical(8).crossAlignment(Qt::Alignment()).add(firstRow).add(secondRow).spring());

    auto row = kit::Stack::horizontal(10).crossAlignment(Qt::AlignTop).add(leftColumn).add(rightColumn);
    row.stretch(rightColumn);
    row.install(this);

    connect(&m_audio, &AudioService::isMicrophoneInUseChanged, this, &SystemView::refreshMicrophone);
    connect(&m_connectivity, &ConnectivityService::linkChanged, this, &SystemView::refreshNetwork);
    connect(&m_connectivity, &ConnectivityService::isWiFiPoweredOnChanged, this, &SystemView::refreshNetwork);
    connect(&m_connectivity, &ConnectivityService::bluetoothStateChanged, this, &SystemView::refreshBluetooth);

    // Until the first pass: no battery, no accessories, no camera.
    refreshBattery();
    refreshNetwork();
    refreshBluetooth();
    refreshMicrophone();
    refreshCamera();
    refreshAccessories();
    m_timeline = new kit::TimelineClock(this, kRefreshPeriod, [this] { refreshPass(); }, m_clock);
}

void SystemView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    refreshPass();
}

void SystemView::refreshPass() {
    m_audio.start();
    m_connectivity.start();
    m_batteryInfo = m_power.battery();
    m_accessoryList = shownAccessories(m_accessories.connected());
    m_cameraInUse = m_capture.isAnyCameraInUse();
    m_audio.refreshMicrophone();
    m_connectivity.refreshWiFi();
    refreshBattery();
    refreshAccessories();
    refreshCamera();
}

void SystemView::refreshBattery() { m_battery->setTile(velto::batteryTile(m_batteryInfo)); }

void SystemView::refreshNetwork() {
    m_network->setTile(velto::networkTile(m_connectivity.link(), m_connectivity.isWiFiPoweredOn()));
}

void SystemView::refreshBluetooth() {
    if (const auto tile = velto::bluetoothTile(m_connectivity.bluetoothState())) {
        m_bluetooth->setTile(*tile);
        m_bluetooth->setButton(false);
        m_bluetooth->setToolTip(QString());
        return;
    }
    m_bluetooth->setTile(checkBluetoothTile());
    m_bluetooth->setButton(true);
    m_bluetooth->setToolTip(system_texts::checkBluetoothHelp);
}

void SystemView::checkBluetooth() { m_connectivity.checkBluetooth(); }

void SystemView::refreshMicrophone() { m_microphone->setTile(velto::microphoneTile(m_audio.isMicrophoneInUse())); }

void SystemView::refreshCamera() { m_camera->setTile(velto::cameraTile(m_cameraInUse)); }

void SystemView::refreshAccessories() {
    m_noAccessories->setHidden(!m_accessoryList.empty());
    m_accessoryView->setHidden(m_accessoryList.empty());
    std::vector<QString> keys;
    for (const AccessoryInfo& a : m_accessoryList) keys.push_back(a.name);
    m_accessoryView->setKeys(keys, [this](const QString& name) -> QWidget* {
        for (const AccessoryInfo& a : m_accessoryList)
            if (a.name == name) return new AccessoryRow(a);
        return nullptr;
    });
    for (const AccessoryInfo& a : m_accessoryList)
        if (auto* row = m_accessoryView->rowAs<AccessoryRow>(a.name)) row->setAccessory(a);
}

std::vector<AccessoryRow*> SystemView::accessoryRows() const {
    std::vector<AccessoryRow*> rows;
    for (QWidget* row : m_accessoryView->rows())
        if (auto* r = qobject_cast<AccessoryRow*>(row)) rows.push_back(r);
    return rows;
}

}  // namespace velto
