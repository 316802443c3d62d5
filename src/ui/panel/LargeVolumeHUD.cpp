#include "ui/panel/LargeVolumeHUD.h"

#include "core/audio/VolumeHUDState.h"
#include "ui/kit/GlassCard.h"
#include "ui/kit/NotchCard.h"
#include "ui/kit/NotchPalette.h"
#include "ui/kit/Stack.h"
#include "ui/kit/SymbolView.h"
#include "ui/kit/Text.h"
#include "ui/panel/NumericText.h"
#include "ui/panel/VolumeHUDRow.h"

#include <QPainter>

#include <cmath>

namespace velto {

namespace {
// The device symbol on a faint disc.
class DeviceBadge : public QWidget {
public:
    explicit DeviceBadge(kit::SymbolView* symbol) {
        setAttribute(Qt::WA_TranslucentBackground);
        kit::Stack::horizontal().add(symbol).install(this);
        setFixedSize(44, 44);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(kit::white(0.1));
        p.drawEllipse(QRectF(rect()));
    }
};
}  // namespace

QString LargeVolumeHUD::deviceSymbol(const QString& outputName) {
    const QString name = outputName.toLower();
    if (name.contains(QLatin1String("airpods max"))) return QStringLiteral("airpodsmax");
    if (name.contains(QLatin1String("airpods pro"))) return QStringLiteral("airpodspro");
    if (name.contains(QLatin1String("airpods"))) return QStringLiteral("airpods");
    if (name.contains(QLatin1String("beats"))) return QStringLiteral("beats.headphones");
    return QStringLiteral("headphones");
}

int LargeVolumeHUD::percent(bool muted, float level) {
    if (muted) return 0;
    return static_cast<int>(std::round(level * 100.0f));
}

LargeVolumeHUD::LargeVolumeHUD(VolumeHUDState* hud, const QColor& accent, VolumeHUDStyle style, Clock& clock,
                               QWidget* parent)
    : QWidget(parent), m_hud(hud) {
    setAttribute(Qt::WA_TranslucentBackground);
    m_symbol = new kit::SymbolView(QString(), 30);
    m_symbol->setColor(Qt::white);
    m_name = new kit::Text(QString(), 13.5, kit::Weight::semibold);
    m_name->setColor(Qt::white);
    m_name->setLineLimit(1);
    m_status = new kit::Text(QString(), 11);
    m_status->setColor(kit::white(0.55));
    m_percent = new NumericText(kit::systemFont(34, kit::Weight::bold, kit::Design::rounded), Qt::white, Qt::AlignRight);
    // The number keeps its full width; a long device name is the one cut short.
    m_percent->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    auto* texts = kit::container(
        kit::Stack::vertical(2).crossAlignment(Qt::AlignLeft).add(m_name).add(m_status));
    texts->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    auto* header = kit::container(kit::Stack::horizontal(12)
                                      .padding(22, 0, 22, 0)
                                      .add(new DeviceBadge(m_symbol))
                                      .add(texts)
                                      .space(20)  // with the spacing on both sides: at least 8 between
                                      .spring()
                                      .add(m_percent));
    m_row = new VolumeHUDRow(hud, accent, style, false, 40, 6, clock);
    kit::Stack::vertical(10)
        .padding(0, 0, 0, 6)
        .crossAlignment(Qt::Alignment())
        .spring()
        .add(header)
        .add(m_row)
        .spring()
        .install(this);
    setFixedHeight(kHeight);
    if (m_hud) {
        connect(m_hud, &VolumeHUDState::levelChanged, this, &LargeVolumeHUD::refresh);
        connect(m_hud, &VolumeHUDState::isMutedChanged, this, &LargeVolumeHUD::refresh);
        connect(m_hud, &VolumeHUDState::outputNameChanged, this, &LargeVolumeHUD::refresh);
    }
    refresh();
}

void LargeVolumeHUD::setAccent(const QColor& accent) { m_row->setAccent(accent); }
void LargeVolumeHUD::setStyle(VolumeHUDStyle style) { m_row->setStyle(style); }

void LargeVolumeHUD::refresh() {
    const QString output = m_hud ? m_hud->outputName() : QString();
    const bool muted = m_hud && m_hud->isMuted();
    m_symbol->setName(deviceSymbol(output));
    // The device's own name, shown as it is.
    m_name->setText(output.isEmpty() ? QStringLiteral("Volume") : output);
    m_status->setText(muted ? QStringLiteral("Sem som") : QStringLiteral("Volume"));
    // The number rolls to its new value on a quick spring.
    const int p = percent(muted, m_hud ? m_hud->level() : 0.0f);
    m_percent->setText(QStringLiteral("%1%").arg(p), p, kit::Animation::spring(0.2, 0.85));
}

}  // namespace velto
