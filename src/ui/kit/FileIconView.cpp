#include "ui/kit/FileIconView.h"

#include "ui/kit/ContentImage.h"

#include <QFileIconProvider>
#include <QMimeDatabase>
#include <QIcon>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace velto::kit {

FileIconView::FileIconView(const QUrl& url, double size, QWidget* parent) : QWidget(parent), m_url(url), m_size(size) {
    const int side = static_cast<int>(std::lround(size));
    setFixedSize(side, side);
    connect(&FileLooks::shared(), &FileLooks::changed, this, [this] {
        update();
        contentChanged(this);
    });
}

void FileIconView::setUrl(const QUrl& url) {
    m_url = url;
    update();
    contentChanged(this);
}

QIcon FileIconView::iconFor(const QString& path) { return iconFor(path, FileLooks::shared().look(path)); }

QIcon FileIconView::iconFor(const QString& path, const FileLook& look) {
    if (look.isFolder()) {
        QIcon folder = QIcon::fromTheme(QStringLiteral("folder"));
        if (!folder.isNull()) return folder;
    } else if (look.isFile() || (!look.exists() && !look.gone())) {
        // By the name alone: the file is not opened, and a file not answered yet is most likely one.
        static const QMimeDatabase types;
        const QMimeType type = types.mimeTypeForFile(path, QMimeDatabase::MatchExtension);
        QIcon icon = QIcon::fromTheme(type.iconName(), QIcon::fromTheme(type.genericIconName()));
        if (!icon.isNull()) return icon;
    }
    QIcon generic = QIcon::fromTheme(QStringLiteral("text-x-generic"));
    if (!generic.isNull()) return generic;
    return QFileIconProvider().icon(look.isFolder() ? QFileIconProvider::Folder : QFileIconProvider::File);
}

void FileIconView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // The file looks' answer, which they keep: the icon follows the file.
    const QIcon icon = iconFor(m_url.toLocalFile());
    const QPixmap pm = icon.pixmap(size(), devicePixelRatioF());
    if (!pm.isNull()) {
        p.drawPixmap(rect(), pm);  // stretched to the square, as the icon is meant to fill it
        return;
    }
    // No icon theme and no style icon: a plain sheet with a folded corner.
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(m_size * 0.18, m_size * 0.08, -m_size * 0.18, -m_size * 0.08);
    const double fold = r.width() * 0.3;
    QPainterPath sheet;
    sheet.moveTo(r.topLeft());
    sheet.lineTo(r.right() - fold, r.top());
    sheet.lineTo(r.right(), r.top() + fold);
    sheet.lineTo(r.bottomRight());
    sheet.lineTo(r.bottomLeft());
    sheet.closeSubpath();
    p.fillPath(sheet, QColor(236, 236, 236));
    p.setPen(QPen(QColor(150, 150, 150), 1));
    p.drawPath(sheet);
}

}  // namespace velto::kit
