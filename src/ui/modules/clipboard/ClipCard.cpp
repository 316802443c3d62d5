#include "ui/modules/clipboard/ClipCard.h"

#include "core/support/AppLocale.h"
#include "core/clipboard/ClipboardClassifier.h"
#include "core/clipboard/ClipboardStore.h"
#include "core/files/FileLooks.h"
#include "core/support/Clock.h"
#include "platform/Workspace.h"
#include "system/images/PictureReader.h"
#include "ui/kit/ContentImage.h"
#include "ui/kit/FileIconView.h"
#include "ui/kit/Fonts.h"
#include "ui/kit/NotchPalette.h"
#include "ui/kit/RelativeTime.h"
#include "ui/kit/Shapes.h"
#include "ui/kit/SymbolCatalog.h"
#include "ui/modules/clipboard/ClipboardListing.h"

#include <QBuffer>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QTextLayout>
#include <QtConcurrent/QtConcurrentRun>

#include <cmath>

namespace velto {

namespace {

constexpr double kInset = 8;
constexpr QSizeF kPictureFrame{150, 78};

QColor linkBlue() { return kit::srgb(0.45, 0.68, 1.0); }

// Lays `text` out in `rect`, wrapping at words (inside a word when it must), at most `maxLines`
// lines; the last line shown ends in an ellipsis when text is left over.
void drawWrapped(QPainter& p, const QRectF& rect, const QString& text, const QFont& font, const QColor& color,
                 int maxLines) {
    QString shown = text;
    shown.replace(QLatin1Char('\n'), QChar::LineSeparator);
    shown.replace(QLatin1Char('\r'), QChar::LineSeparator);
    QTextLayout layout(shown, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    const QFontMetricsF metrics(font);
    layout.beginLayout();
    double y = 0;
    int lines = 0;
    QList<QTextLine> laid;
    while (lines < maxLines) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(rect.width());
        if (y + line.height() > rect.height() + 0.5 && lines > 0) break;
        line.setPosition(QPointF(0, y));
        y += line.height();
        laid << line;
        ++lines;
    }
    layout.endLayout();
    p.setPen(color);
    p.setFont(font);
    for (int i = 0; i < laid.size(); ++i) {
        const QTextLine& line = laid[i];
        const bool last = i == laid.size() - 1;
        const int end = line.textStart() + line.textLength();
        if (last && end < shown.size()) {
            QString rest = shown.mid(line.textStart()).section(QChar::LineSeparator, 0, 0);
            const QString elided = metrics.elidedText(rest + QStringLiteral("…"), Qt::ElideRight, rect.width());
            p.drawText(QPointF(rect.left(), rect.top() + line.y() + line.ascent()), elided);
        } else {
            line.draw(&p, rect.topLeft());
        }
    }
}

void drawOneLine(QPainter& p, const QRectF& rect, const QString& text, const QFont& font, const QColor& color,
                 Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter) {
    p.setFont(font);
    p.setPen(color);
    p.drawText(rect, int(align), QFontMetricsF(font).elidedText(text, Qt::ElideRight, rect.width()));
}

// The picture scaled to fill the frame and cropped to it, for the screen's pixel ratio.
QImage filled(const QImage& image, double ratio) {
    const QSize target = (kPictureFrame * ratio).toSize();
    QImage scaled = image.scaled(target, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    const QRect crop((scaled.width() - target.width()) / 2, (scaled.height() - target.height()) / 2, target.width(),
                     target.height());
    QImage out = scaled.copy(crop);
    out.setDevicePixelRatio(ratio);
    return out;
}

QImage decodePicture(const QByteArray& bytes, double ratio) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    const int side = int(std::ceil(std::max(kPictureFrame.width(), kPictureFrame.height()) * ratio * 2));
    const QImage image = PictureReader::read(buffer, {std::max(side, 600), PictureReader::kMaxPixels});
    return image.isNull() ? QImage() : filled(image, ratio);
}

}  // namespace

ClipCard::ClipCard(ClipItem item, ClipboardStore& store, Workspace& workspace, Clock& clock,
                   std::function<void()> copy, QWidget* parent)
    : HoverButton(std::move(copy), parent), m_item(std::move(item)), m_store(store), m_workspace(workspace),
      m_clock(clock) {
    setFixedSize(m_width, kHeight);
    setToolTip(clip_card::help(m_item));
    setAccessibleName(clip_card::footerName(m_item));
    // The files' icons follow what the file looks learn of them.
    connect(&FileLooks::shared(), &FileLooks::changed, this, [this] {
        if (m_icons.isEmpty() || shownLooks() == m_iconLooks) return;
        m_icons.clear();
        update();
        kit::contentChanged(this);
    });
}

ClipCard::~ClipCard() = default;

QList<FileLook> ClipCard::shownLooks() const {
    QList<FileLook> looks;
    const QList<QUrl> files = m_item.fileURLs.value_or(QList<QUrl>());
    for (qsizetype i = 0; i < std::min<qsizetype>(files.size(), 3); ++i)
        looks << FileLooks::shared().look(files[i].toLocalFile());
    return looks;
}

QSize ClipCard::sizeHint() const { return QSize(m_width, kHeight); }

void ClipCard::setCardWidth(int width) {
    if (width == m_width) return;
    m_width = width;
    setFixedSize(m_width, kHeight);
    updateGeometry();
}

void ClipCard::setItem(const ClipItem& item) {
    if (item == m_item) return;
    const bool newPicture = item.imageFile != m_item.imageFile;
    m_item = item;
    m_icons.clear();
    setToolTip(clip_card::help(m_item));
    if (newPicture) {
        m_picture.reset();
        m_pictureRequested = false;
        m_pictureFailed = false;
        ++m_pictureSerial;
    }
    update();
    kit::contentChanged(this);
}

void ClipCard::loadPicture() {
    if (m_pictureRequested || m_item.kind != ClipKind::image) return;
    m_pictureRequested = true;
    // Read (and unsealed) here, through the store; decoded elsewhere.
    const std::optional<QByteArray> bytes = m_store.imageData(m_item);
    if (!bytes) {
        m_pictureFailed = true;
        update();
        kit::contentChanged(this);
        return;
    }
    const double ratio = devicePixelRatioF();
    QPointer<ClipCard> self(this);
    const quint64 serial = m_pictureSerial;
    QtConcurrent::run([bytes = *bytes, ratio] { return decodePicture(bytes, ratio); })
        .then(this, [self, serial](QImage image) {
            if (!self || serial != self->m_pictureSerial) return;
            if (image.isNull()) self->m_pictureFailed = true;
            else self->m_picture = std::move(image);
            self->update();
            kit::contentChanged(self);
        });
}

void ClipCard::loadPictureNow() {
    if (m_item.kind != ClipKind::image) return;
    m_pictureRequested = true;
    const std::optional<QByteArray> bytes = m_store.imageData(m_item);
    const QImage image = bytes ? decodePicture(*bytes, devicePixelRatioF()) : QImage();
    if (image.isNull()) m_pictureFailed = true;
    else m_picture = image;
    update();
    kit::contentChanged(this);
}

void ClipCard::paintEvent(QPaintEvent*) {
    const kit::NotchPalette& pal = kit::paletteOf(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds(rect());
    const QPainterPath shape = kit::roundedRect(bounds, 12);
    p.fillPath(shape, isHovering() ? pal.surfaceHover : pal.surface);
    if (isHovering()) {
        QColor border = pal.secondary;
        border.setAlphaF(0.4 * border.alphaF());
        p.setPen(QPen(border, 1));
        p.setBrush(Qt::NoBrush);
        p.drawPath(kit::roundedRect(bounds.adjusted(0.5, 0.5, -0.5, -0.5), 11.5));
    }
    p.save();
    p.setClipPath(shape);
    const QRectF preview(0, 0, bounds.width(), bounds.height() - kFooterHeight);
    p.setClipRect(preview, Qt::IntersectClip);
    paintPreview(p, preview);
    p.restore();
    paintFooter(p, QRectF(0, bounds.height() - kFooterHeight, bounds.width(), kFooterHeight));
}

void ClipCard::paintPreview(QPainter& p, const QRectF& area) {
    const kit::NotchPalette& pal = kit::paletteOf(this);
    const QRectF inner = area.adjusted(kInset, kInset, -kInset, -kInset);
    switch (m_item.kind) {
    case ClipKind::text:
        drawWrapped(p, inner, clip_card::previewText(m_item.text.value_or(QString())), kit::systemFont(11.5),
                    pal.primary, 6);
        break;
    case ClipKind::link: {
        const double symbol = kit::symbolExtent(14);
        kit::drawSymbol(p, QRectF(inner.left(), inner.top(), symbol, symbol), u"link", 14, linkBlue());
        double y = inner.top() + symbol + 4;
        const QFont hostFont = kit::systemFont(12, kit::Weight::semibold);
        const double hostHeight = QFontMetricsF(hostFont).height();
        drawOneLine(p, QRectF(inner.left(), y, inner.width(), hostHeight), clip_card::linkHost(m_item.text.value_or(QString())),
                    hostFont, pal.primary);
        y += hostHeight + 4;
        drawWrapped(p, QRectF(inner.left(), y, inner.width(), inner.bottom() - y + kInset),
                    clip_card::previewText(m_item.text.value_or(QString())), kit::systemFont(10.5), pal.secondary, 3);
        break;
    }
    case ClipKind::color: {
        const auto rgba = ClipboardClassifier::hexColor(m_item.text.value_or(QString()));
        const QColor fill = rgba ? QColor::fromRgbF(float(rgba->r), float(rgba->g), float(rgba->b), float(rgba->a))
                                 : QColor(Qt::black);
        const QRectF swatch(inner.left(), inner.top(), inner.width(), 40);
        p.fillPath(kit::roundedRect(swatch, 8), fill);
        p.setPen(QPen(pal.separator, 1));
        p.setBrush(Qt::NoBrush);
        p.drawPath(kit::roundedRect(swatch.adjusted(0.5, 0.5, -0.5, -0.5), 7.5));
        const QFont mono = kit::systemFont(12, kit::Weight::semibold, kit::Design::monospaced);
        drawOneLine(p, QRectF(inner.left(), swatch.bottom() + 6, inner.width(), QFontMetricsF(mono).height()),
                    m_item.text.value_or(QString()), mono, pal.primary);
        break;
    }
    case ClipKind::image: {
        loadPicture();
        const QRectF frame(area.topLeft(), kPictureFrame);
        if (m_picture) {
            p.drawImage(frame.topLeft(), *m_picture);
            if (const auto badge = clip_card::imageBadge(m_item)) {
                const QFont font = kit::systemFont(9, kit::Weight::semibold);
                const QFontMetricsF metrics(font);
                const QSizeF size(metrics.horizontalAdvance(*badge) + 6, metrics.height() + 6);
                const QRectF box(frame.right() - 4 - size.width(), frame.bottom() - 4 - size.height(), size.width(),
                                 size.height());
                p.fillPath(kit::roundedRect(box, 4), kit::black(0.5));
                drawOneLine(p, box, *badge, font, Qt::white, Qt::AlignCenter);
            }
        } else if (m_pictureFailed) {
            kit::drawSymbol(p, QRectF(inner.topLeft(), QSizeF(kit::symbolExtent(20), kit::symbolExtent(20))), u"photo",
                            20, pal.tertiary);
        }
        break;
    }
    case ClipKind::files: {
        const QList<QUrl> files = m_item.fileURLs.value_or(QList<QUrl>());
        double x = inner.left();
        if (m_icons.isEmpty()) {
            m_iconLooks = shownLooks();
            for (qsizetype i = 0; i < m_iconLooks.size(); ++i)
                m_icons << kit::FileIconView::iconFor(files[i].toLocalFile(), m_iconLooks[i]);
        }
        for (const QIcon& icon : m_icons) {
            icon.paint(&p, QRectF(x, inner.top(), 36, 36).toRect());
            x += 36 - 10;
        }
        const double top = inner.top() + (files.isEmpty() ? 0 : 36 + 4);
        drawWrapped(p, QRectF(inner.left(), top, inner.width(), inner.bottom() - top + kInset),
                    clip_card::filesCaption(m_item), kit::systemFont(11.5, kit::Weight::semibold), pal.primary, 2);
        break;
    }
    }
}

void ClipCard::paintFooter(QPainter& p, const QRectF& area) {
    const kit::NotchPalette& pal = kit::paletteOf(this);
    const QRectF row = area.adjusted(kInset, 0, -kInset, 0);
    const QFont font = kit::systemFont(9.5, kit::Weight::medium);
    const QFontMetricsF metrics(font);
    const QString age = kit::relativeTimeText(m_item.date, m_clock.now(), appLocale());
    const double ageWidth = metrics.horizontalAdvance(age);
    double right = row.right() - ageWidth;
    drawOneLine(p, QRectF(right, row.top(), ageWidth, row.height()), age, font, pal.tertiary);
    const double mark = kit::symbolExtent(8);
    for (const auto& [shown, symbol] : {std::pair{m_item.isFavorite, u"star.fill"}, std::pair{m_item.isPinned, u"pin.fill"}}) {
        if (!shown) continue;
        right -= 4 + mark;
        kit::drawSymbol(p, QRectF(right, row.center().y() - mark / 2, mark, mark), symbol, 8, pal.tertiary);
    }
    const double kind = kit::symbolExtent(9);
    kit::drawSymbol(p, QRectF(row.left(), row.center().y() - kind / 2, kind, kind), clipKind::symbol(m_item.kind), 9,
                    pal.tertiary);
    const double nameLeft = row.left() + kind + 4;
    drawOneLine(p, QRectF(nameLeft, row.top(), std::max(0.0, right - 2 - 4 - nameLeft), row.height()),
                clip_card::footerName(m_item), font, pal.tertiary);
}

QMenu* ClipCard::makeMenu() {
    auto* menu = new QMenu(this);
    const QUuid id = m_item.id;
    ClipboardStore* store = &m_store;
    // Run once the menu has closed: removing the entry takes its card, and the menu with it.
    const auto later = [store](std::function<void()> change) {
        return [store, change = std::move(change)] { QMetaObject::invokeMethod(store, change, Qt::QueuedConnection); };
    };
    menu->addAction(m_item.isPinned ? clipboard_texts::unpin : clipboard_texts::pin,
                    later([store, id] { store->togglePin(id); }));
    menu->addAction(m_item.isFavorite ? clipboard_texts::unfavorite : clipboard_texts::favorite,
                    later([store, id] { store->toggleFavorite(id); }));
    if (!m_store.collections().isEmpty()) {
        QMenu* collections = menu->addMenu(clipboard_texts::collections);
        for (const ClipCollection& c : m_store.collections()) {
            QAction* entry = collections->addAction(c.name, later([store, id, cid = c.id] { store->toggle(id, cid); }));
            entry->setCheckable(true);
            entry->setChecked(m_item.collectionIDs.contains(c.id));
        }
    }
    if (m_item.kind == ClipKind::files && m_item.fileURLs && !m_item.fileURLs->isEmpty()) {
        Workspace* workspace = &m_workspace;
        menu->addAction(clipboard_texts::reveal, [workspace, files = *m_item.fileURLs] { workspace->reveal(files); });
    }
    if (const auto link = clip_card::openableLink(m_item)) {
        Workspace* workspace = &m_workspace;
        menu->addAction(clipboard_texts::openLink, [workspace, url = *link] { workspace->open(url); });
    }
    menu->addSeparator();
    menu->addAction(clipboard_texts::remove, later([store, id] { store->remove(id); }));
    return menu;
}

void ClipCard::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = makeMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

}  // namespace velto
