#include "ui/panel/VolumeControl.h"

#include "system/audio/AudioService.h"
#include "ui/kit/ContentImage.h"
#include "ui/kit/GlassCard.h"
#include "ui/kit/NotchCard.h"
#include "ui/kit/NotchPalette.h"
#include "ui/kit/Shapes.h"
#include "ui/kit/Stack.h"
#include "ui/kit/SymbolView.h"
#include "ui/kit/Text.h"
#include "ui/kit/WhiteGlow.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace velto {

// --- ClickOnlySlider ---

ClickOnlySlider::ClickOnlySlider(double value, std::function<void(double)> onChange, QWidget* parent)
    : QWidget(parent), m_value(value), m_onChange(std::move(onChange)) {
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TranslucentBackground);
}

void ClickOnlySlider::setValue(double value) {
    if (value == m_value) return;
    m_value = value;
    update();
    kit::contentChanged(this);
}

double ClickOnlySlider::valueAt(double x, double width) {
    return std::clamp(x / std::max(width, 1.0), 0.0, 1.0);
}

void ClickOnlySlider::paintEvent(QPaintEvent*) {
    const kit::NotchPalette& p = kit::paletteOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double w = std::max(1.0, double(width() - 2 * kInset));
    const double mid = height() / 2.0;
    const QRectF track(kInset, mid - 2, w, 4);
    painter.fillPath(kit::capsule(track), p.surfaceHover);
    const double fill = w * std::clamp(m_value, 0.0, 1.0);
    if (fill > 0) painter.fillPath(kit::capsule(QRectF(kInset, mid - 2, fill, 4)), isEnabled() ? p.primary : p.tertiary);
    // The thumb's centre sits on the end of the fill; a soft shadow under it.
    const QPointF centre(kInset + fill, mid);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kit::black(0.12));
    painter.drawEllipse(centre, 7.0, 7.0);
    painter.setBrush(kit::black(0.18));
    painter.drawEllipse(centre, 6.2, 6.2);
    painter.setBrush(Qt::white);
    painter.drawEllipse(centre, 5.5, 5.5);
}

void ClickOnlySlider::ask(double x) {
    if (!isEnabled() || !m_onChange) return;
    m_onChange(valueAt(x - kInset, width() - 2 * kInset));
}

void ClickOnlySlider::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) ask(event->position().x());
}

void ClickOnlySlider::mouseMoveEvent(QMouseEvent* event) {
    if (event->buttons() & Qt::LeftButton) ask(event->position().x());
}

// --- VolumeControl ---

namespace {
// A plain button that is only its symbol.
class MuteButton : public kit::HoverButton {
public:
    MuteButton(kit::SymbolView* symbol, std::function<void()> action) : HoverButton(std::move(action)) {
        kit::Stack::horizontal().add(symbol).install(this);
        kit::frame(this, 18, ClickOnlySlider::kHeight);
    }

protected:
    void paintEvent(QPaintEvent*) override {}  // the symbol is all there is
};
}  // namespace

QString VolumeControl::muteSymbol(float volume, bool muted) {
    if (muted || volume == 0) return QStringLiteral("speaker.slash.fill");
    if (volume < 0.5f) return QStringLiteral("speaker.wave.1.fill");
    return QStringLiteral("speaker.wave.3.fill");
}

double VolumeControl::sliderValue(float volume, bool muted) { return muted ? 0.0 : double(volume); }

QString VolumeControl::helpText(bool canSetVolume) {
    return canSetVolume ? QStringLiteral("Volume do sistema")
                        : QStringLiteral("Esta saída de áudio não permite ajustar o volume pelo computador");
}

QString VolumeControl::muteHelp(bool muted) { return muted ? QStringLiteral("Ativar som") : QStringLiteral("Silenciar"); }

VolumeControl::VolumeControl(AudioService& audio, QWidget* parent) : QWidget(parent), m_audio(audio) {
    setAttribute(Qt::WA_TranslucentBackground);
    m_muteSymbol = new kit::SymbolView(QString(), 11);
    m_muteSymbol->setRole(kit::PaletteRole::secondary);
    m_mute = new MuteButton(m_muteSymbol, [this] { m_audio.setMuted(!m_audio.isMuted()); });
    m_slider = new ClickOnlySlider(0, [this](double value) { m_audio.setVolume(float(value)); });
    m_name = new kit::Text(QString(), 10);
    m_name->setRole(kit::PaletteRole::tertiary);
    m_name->setLineLimit(1);
    m_name->setAlignment(Qt::AlignRight);
    m_name->setMaximumWidth(120);
    auto row = kit::Stack::horizontal(8).add(m_mute).add(m_slider).add(m_name);
    row.stretch(m_slider);
    row.install(this);

    connect(&m_audio, &AudioService::volumeChanged, this, &VolumeControl::refresh);
    connect(&m_audio, &AudioService::isMutedChanged, this, &VolumeControl::refresh);
    connect(&m_audio, &AudioService::canSetVolumeChanged, this, &VolumeControl::refresh);
    connect(&m_audio, &AudioService::outputNameChanged, this, &VolumeControl::refresh);
    refresh();
}

void VolumeControl::refresh() {
    const float volume = m_audio.volume();
    const bool muted = m_audio.isMuted();
    setToolTip(helpText(m_audio.canSetVolume()));
    m_muteSymbol->setName(muteSymbol(volume, muted));
    m_mute->setToolTip(muteHelp(muted));
    m_slider->setValue(sliderValue(volume, muted));
    m_slider->setEnabled(m_audio.canSetVolume());
    m_name->setText(m_audio.outputName());
}

}  // namespace velto
