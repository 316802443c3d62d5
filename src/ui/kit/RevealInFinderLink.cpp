#include "ui/kit/RevealInFinderLink.h"

#include "ui/kit/ContentImage.h"

#include "platform/Workspace.h"
#include "ui/kit/Fonts.h"
#include "ui/kit/GlassCard.h"
#include "ui/kit/NotchCard.h"
#include "ui/kit/NotchPalette.h"
#include "ui/kit/Shapes.h"
#include "ui/kit/SymbolCatalog.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace velto::kit {

namespace {
constexpr double kSymbolPoints = 10.5;
constexpr int kPadding = 8;
constexpr int kSpacing = 4;
const char* const kFolderSymbol = "folder";
QString linkTitle() { return QStringLiteral("Mostrar no gerenciador de arquivos"); }
}  // namespace

RevealInFinderLink::RevealInFinderLink(const QList<QUrl>& urls, bool compact, Workspace* workspace, QWidget* parent)
    : HoverButton({}, parent), m_compact(compact), m_workspace(workspace) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setUrls(urls);
    setAction([this] {
        if (m_workspace) m_workspace->reveal(m_urls);
    });
}

void RevealInFinderLink::setUrls(const QList<QUrl>& urls) {
    m_urls = urls;
    setToolTip(tooltip(urls));
    contentChanged(this);
}

QString RevealInFinderLink::tooltip(const QList<QUrl>& urls) {
    const QString where = QStringLiteral(" no gerenciador de arquivos");
    if (urls.size() == 1) return QStringLiteral("Mostrar ") + urls.constFirst().fileName() + where;
    return QStringLiteral("Mostrar ") + QString::number(urls.size()) + QStringLiteral(" arquivos") + where;
}

QSize RevealInFinderLink::sizeHint() const {
    double w = kPadding + std::ceil(kit::symbolExtent(kSymbolPoints)) + kPadding;
    if (!m_compact) {
        const QFontMetricsF fm(kit::systemFont(11, kit::Weight::semibold));
        w += kSpacing + std::ceil(fm.horizontalAdvance(linkTitle()));
    }
    return {static_cast<int>(w), kHeight};
}

bool RevealInFinderLink::hitButton(const QPoint& pos) const {
    return kit::capsule(rect()).contains(QPointF(pos) + QPointF(0.5, 0.5));
}

void RevealInFinderLink::setOnLightSurface(bool light) {
    if (light == m_onLight) return;
    m_onLight = light;
    update();
    contentChanged(this);
}

QColor RevealInFinderLink::fillColor() const {
    if (m_onLight) return isHovering() ? black(0.85) : black(0.07);
    return isHovering() ? white(0.95) : white(0.14);
}

QColor RevealInFinderLink::inkColor() const {
    if (m_onLight) return isHovering() ? QColor(Qt::white) : black(0.8);
    return isHovering() ? QColor(Qt::black) : white(0.9);
}

void RevealInFinderLink::paintEvent(QPaintEvent*) {
    // Fixed colours, not the palette's: the link is made for the black notch.
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillPath(kit::capsule(rect()), fillColor());
    const QColor ink = inkColor();
    const double symbol = std::ceil(kit::symbolExtent(kSymbolPoints));
    double x = kPadding;
    kit::drawSymbol(p, QRectF(x, (height() - symbol) / 2, symbol, symbol), QString::fromLatin1(kFolderSymbol),
                    kSymbolPoints, ink);
    if (!m_compact) {
        x += symbol + kSpacing;
        p.setFont(kit::systemFont(11, kit::Weight::semibold));
        p.setPen(ink);
        p.drawText(QRectF(x, 0, width() - x, height()), Qt::AlignLeft | Qt::AlignVCenter, linkTitle());
    }
}

}  // namespace velto::kit
