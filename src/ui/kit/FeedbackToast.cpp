#include "ui/kit/FeedbackToast.h"

#include "core/files/FileLooks.h"
#include "ui/kit/ContentImage.h"

#include "system/images/Blur.h"
#include "ui/kit/GlassCard.h"
#include "ui/kit/NotchCard.h"
#include "ui/kit/RevealInFinderLink.h"
#include "ui/kit/Shapes.h"
#include "ui/kit/Stack.h"
#include "ui/kit/SymbolView.h"
#include "ui/kit/Text.h"

#include <QPainter>

#include <cmath>

namespace velto::kit {

namespace {
constexpr double kShadowRadius = 8;
constexpr double kShadowOffset = 3;
constexpr double kShadowSigma = kShadowRadius / 2;
}  // namespace

std::optional<QList<QUrl>> existingFiles(const std::optional<QList<QUrl>>& fileURLs) {
    if (!fileURLs) return std::nullopt;
    QList<QUrl> out;
    for (const QUrl& url : *fileURLs)
        if (url.isLocalFile() && FileLooks::shared().look(url.toLocalFile()).mayExist()) out << url;
    if (out.isEmpty()) return std::nullopt;
    return out;
}

QColor FeedbackToast::styleColor(FeedbackStyle style) {
    switch (style) {
    case FeedbackStyle::success: return srgb(0.36, 0.84, 0.52);
    case FeedbackStyle::error: return srgb(1.0, 0.42, 0.40);
    case FeedbackStyle::info: return srgb(0.45, 0.68, 1.0);
    }
    return srgb(0.45, 0.68, 1.0);
}

QColor FeedbackToast::pillColor(const NotchPalette& palette) {
    return palette.isDark ? srgb(0.16, 0.16, 0.16) : srgb(1, 1, 1);
}

QMargins FeedbackToast::margins() {
    const int spread = images::blurPadding(kShadowSigma);
    return {spread, spread, spread, spread + static_cast<int>(kShadowOffset)};
}

FeedbackToast::FeedbackToast(const ActivityEvent& event, Workspace* workspace, QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TranslucentBackground);
    m_symbol = new kit::SymbolView(event.symbol, 12);
    m_title = new kit::Text(event.title, 12, kit::Weight::medium);
    m_detail = new kit::Text(QString(), 11);
    m_detail->setRole(PaletteRole::secondary);
    m_detail->setLineLimit(1);
    m_link = new RevealInFinderLink({}, false, workspace);
    const QMargins m = margins();
    auto row = kit::Stack::horizontal(7)
                   .padding(m.left() + 12, m.top(), m.right() + 12, m.bottom())
                   .add(m_symbol)
                   .add(m_title)
                   .add(m_detail)
                   .add(m_link);
    row.install(this);
    setFixedHeight(kHeight + m.top() + m.bottom());
    // As wide as the content; a narrower parent cuts the detail first.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    setEvent(event);
}

void FeedbackToast::setEvent(const ActivityEvent& event) {
    m_event = event;
    m_symbol->setName(event.symbol);
    m_symbol->setColor(styleColor(event.style));
    m_title->setText(event.title);
    m_detail->setText(event.detail.value_or(QString()));
    m_detail->setVisible(event.detail.has_value());
    refreshFiles();
    QStringList spoken{event.title};
    if (event.detail) spoken << *event.detail;
    setAccessibleName(spoken.join(QStringLiteral(", ")));
    contentChanged(this);
}

void FeedbackToast::refreshFiles() {
    const auto files = existingFiles(m_event);
    m_link->setUrls(files.value_or(QList<QUrl>{}));
    m_link->setVisible(files.has_value());
}

void FeedbackToast::showEvent(QShowEvent*) {
    // Files are checked again whenever the toast comes on screen; deleted ones drop out.
    refreshFiles();
}

QRect FeedbackToast::pillRect() const { return rect().marginsRemoved(margins()); }

void FeedbackToast::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF pill = pillRect();
    const double dpr = devicePixelRatioF();
    if (m_shadowFor != pill.size().toSize() || m_shadow.isNull() || !qFuzzyCompare(m_shadow.devicePixelRatio(), dpr)) {
        QImage shape(static_cast<int>(std::ceil(pill.width() * dpr)), static_cast<int>(std::ceil(pill.height() * dpr)),
                     QImage::Format_ARGB32_Premultiplied);
        shape.fill(Qt::transparent);
        {
            QPainter sp(&shape);
            sp.setRenderHint(QPainter::Antialiasing);
            sp.fillPath(kit::capsule(QRectF(0, 0, shape.width(), shape.height())), black(0.18));
        }
        m_shadow = images::gaussianBlur(shape, kShadowSigma * dpr);
        m_shadow.setDevicePixelRatio(dpr);
        m_shadowFor = pill.size().toSize();
    }
    const double pad = images::blurPadding(kShadowSigma * dpr) / dpr;
    p.drawImage(pill.topLeft() + QPointF(-pad, kShadowOffset - pad), m_shadow);
    const NotchPalette& pal = paletteOf(this);
    p.fillPath(kit::capsule(pill), pillColor(pal));
    // The reveal link's white-on-black look would vanish on the white pill.
    m_link->setOnLightSurface(!pal.isDark);
}

}  // namespace velto::kit
