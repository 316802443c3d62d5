#include "ui/modules/home/SystemHomeCard.h"

#include "system/audio/AudioService.h"
#include "system/devices/DeviceServices.h"
#include "ui/kit/ContentImage.h"
#include "ui/kit/Fonts.h"
#include "ui/kit/NotchPalette.h"
#include "ui/kit/Shapes.h"
#include "ui/kit/Stack.h"
#include "ui/kit/SymbolCatalog.h"
#include "ui/kit/SymbolView.h"
#include "ui/kit/Text.h"
#include "ui/kit/TimelineClock.h"
#include "ui/modules/home/HomeListing.h"
#include "ui/panel/VolumeControl.h"

#include <QPainter>

namespace velto {

namespace {
// A usage indicator: symbol and title (" em uso" while active) on a tinted capsule.
class Indicator : public QWidget {
public:
    Indicator(QString symbol, QString title, QColor colour)
        : m_symbol(std::move(symbol)), m_title(std::move(title)), m_colour(colour) {
        setFixedHeight(20);
        setActive(false);
    }
    void setActive(bool active) {
        m_active = active;
        setAccessibleName(text());
        setFixedWidth(QFontMetrics(kit::systemFont(10, kit::Weight::medium)).horizontalAdvance(text()) + 14 + 16);
        update();
        kit::contentChanged(this);
    }
    QString text() const { return m_active ? m_title + home_texts::inUse : m_title; }

protected:
    void paintEvent(QPaintEvent*) override {
        const kit::NotchPalette& palette = kit::paletteOf(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QColor ground = m_colour;
        ground.setAlphaF(0.15f);
        p.fillPath(kit::capsule(rect()), m_active ? ground : palette.surface);
        const QColor ink = m_active ? m_colour : palette.tertiary;
        kit::drawSymbol(p, QRectF(7, 4, 12, 12), m_symbol, 9.5, ink);
        p.setFont(kit::systemFont(10, kit::Weight::medium));
        p.setPen(ink);
        p.drawText(QRectF(23, 0, width() - 30, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
    }

private:
    QString m_symbol, m_title;
    QColor m_colour;
    bool m_active = false;
};
}  // namespace

SystemHomeCard::SystemHomeCard(PowerInfo& power, AudioService& audio, CaptureDeviceActivity& capture, Clock& clock,
                               const ModuleContext& context, QWidget* parent)
    : CardFrame(HomeCard::system, [context](const QString& id) { context.select(id); }, parent),
      m_power(power),
      m_audio(audio),
      m_capture(capture) {
    m_symbol = new kit::SymbolView(QStringLiteral("battery.75percent"), 16);
    m_level = new kit::Text(QString(), 15, kit::Weight::semibold);
    m_level->setFont(kit::systemFont(15, kit::Weight::semibold, kit::Design::monospaced));
    m_detail = new kit::Text(QString(), 10);
    m_detail->setRole(kit::PaletteRole::secondary);
    m_detail->setLineLimit(1);
    QWidget* battery = kit::container(
        kit::Stack::horizontal(8)
            .add(m_symbol)
            .add(kit::container(kit::Stack::vertical().crossAlignment(Qt::AlignLeft).add(m_level).add(m_detail)))
            .spring());
    m_microphone = new Indicator(QStringLiteral("mic.fill"), home_texts::microphone, kit::srgb(1.0, 0.58, 0.0));
    m_camera = new Indicator(QStringLiteral("video.fill"), home_texts::camera, kit::srgb(0.2, 0.78, 0.35));
    QWidget* indicators = kit::container(kit::Stack::horizontal(6).add(m_microphone).add(m_camera).spring());
    setContent(kit::container(kit::Stack::vertical(8)
                                  .crossAlignment({})
                                  .add(battery)
                                  .add(new VolumeControl(audio))
                                  .add(indicators)
                                  .spring()));
    connect(&m_audio, &AudioService::isMicrophoneInUseChanged, this, &SystemHomeCard::showIndicators);
    showBattery(std::nullopt);
    // Every 5 s while shown, the first pass as soon as it shows.
    m_timeline = new kit::TimelineClock(this, 5.0, [this] { refreshPass(); }, clock);
}

bool SystemHomeCard::isPolling() const { return m_timeline->isRunning(); }

void SystemHomeCard::refreshPass() {
    m_audio.start();
    const std::optional<BatteryInfo> battery = m_power.battery();
    m_cameraInUse = m_capture.isAnyCameraInUse();
    m_audio.refreshMicrophone();
    showBattery(battery);
    showIndicators();
    if (onBattery) onBattery(battery);
}

void SystemHomeCard::showBattery(const std::optional<BatteryInfo>& battery) {
    m_symbol->setName(battery && battery->isCharging ? QStringLiteral("battery.100percent.bolt")
                                                     : QStringLiteral("battery.75percent"));
    if (battery && battery->percent <= 20) m_symbol->setColor(kit::srgb(1.0, 0.42, 0.4));
    else m_symbol->setRole(kit::PaletteRole::primary);
    m_level->setText(battery ? QStringLiteral("%1%").arg(battery->percent) : home_texts::onAC);
    m_detail->setText(home::batteryDetail(battery));
}

void SystemHomeCard::showIndicators() {
    static_cast<Indicator*>(m_microphone)->setActive(m_audio.isMicrophoneInUse());
    static_cast<Indicator*>(m_camera)->setActive(m_cameraInUse);
}

QString SystemHomeCard::microphoneText() const { return static_cast<Indicator*>(m_microphone)->text(); }
QString SystemHomeCard::cameraText() const { return static_cast<Indicator*>(m_camera)->text(); }

}  // namespace velto
