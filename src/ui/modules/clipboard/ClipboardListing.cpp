#include "ui/modules/clipboard/ClipboardListing.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace velto {

namespace {
constexpr double kMinCard = 150;
constexpr double kMaxCard = 260;
constexpr double kCardSpacing = 8;
constexpr double kMinContentWidth = 560;
constexpr qsizetype kHelpCharacters = 400;
// Six lines of the widest card hold far fewer characters than this.
constexpr qsizetype kPreviewCharacters = 1200;

// The width n cards of the smallest size take side by side.
double minimalStripWidth(qsizetype cardCount) {
    return cardCount > 0 ? double(cardCount) * kMinCard + double(cardCount - 1) * kCardSpacing : 0;
}
}  // namespace

QString clipboard_texts::deleteCollection(const QString& name) {
    return QStringLiteral("Excluir “") + name + QStringLiteral("”");
}

std::vector<ClipFilterOption> clipFilterOptions() {
    std::vector<ClipFilterOption> options{{ClipFilter::everything(), clipboard_texts::all, std::nullopt}};
    for (ClipKind kind : allClipKinds) options.push_back({ClipFilter::of(kind), QString(), clipKind::symbol(kind)});
    options.push_back({ClipFilter::favorites(), QString(), QStringLiteral("star.fill")});
    return options;
}

double clipboardContentWidth(qsizetype itemCount) {
    return std::max(minimalStripWidth(itemCount), kMinContentWidth);
}

int clipCardWidth(double stripWidth, qsizetype cardCount) {
    if (cardCount <= 0 || stripWidth <= 0) return int(kMinCard);
    const double raw = (stripWidth - kCardSpacing * double(cardCount - 1)) / double(cardCount);
    if (raw < kMinCard) return int(kMinCard);
    return int(std::floor(std::min(raw, kMaxCard)));
}

bool clipStripFades(double stripWidth, qsizetype cardCount) {
    if (cardCount <= 0) return false;
    return stripWidth < minimalStripWidth(cardCount);
}

std::optional<ClipboardNotice> clipboardNotice(bool enabled, bool paused, qsizetype storedCount,
                                               qsizetype filteredCount) {
    using namespace clipboard_texts;
    if (!enabled) return ClipboardNotice{symbol, disabledTitle, disabledMessage, openSettings};
    if (filteredCount > 0) return std::nullopt;
    return ClipboardNotice{symbol, storedCount == 0 ? nothingCopied : nothingFound,
                           paused ? pausedMessage : emptyMessage, std::nullopt};
}

QString collectionsLabel(const QList<ClipCollection>& collections, const std::optional<QUuid>& selected) {
    if (selected)
        for (const ClipCollection& c : collections)
            if (c.id == *selected) return c.name;
    return clipboard_texts::collections;
}

bool collectionExists(const QList<ClipCollection>& collections, const std::optional<QUuid>& selected) {
    return selected && std::any_of(collections.begin(), collections.end(),
                                   [&](const ClipCollection& c) { return c.id == *selected; });
}

namespace clip_card {

QString help(const ClipItem& item) {
    if (item.text) return item.text->left(kHelpCharacters);
    if (item.fileURLs) {
        QStringList paths;
        for (const QUrl& url : *item.fileURLs) paths << url.toLocalFile();
        return paths.join(QLatin1Char('\n'));
    }
    return {};
}

QString footerName(const ClipItem& item) {
    if (item.sourceAppName) return *item.sourceAppName;
    return clipKind::title(item.kind);
}

QString linkHost(const QString& text) {
    const QUrl url(text);
    if (!url.isValid()) return {};
    return url.host(QUrl::PrettyDecoded);
}

std::optional<QUrl> openableLink(const ClipItem& item) {
    if (item.kind != ClipKind::link || !item.text) return std::nullopt;
    const QUrl url(item.text->trimmed());
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return std::nullopt;
    return url;
}

QString filesCaption(const ClipItem& item) {
    const QList<QUrl> files = item.fileURLs.value_or(QList<QUrl>());
    if (files.size() == 1) return clipFileName(files.front());
    return QString::number(files.size()) + QStringLiteral(" arquivos");
}

std::optional<QString> imageBadge(const ClipItem& item) {
    if (!item.imageWidth || !item.imageHeight) return std::nullopt;
    return QString::number(*item.imageWidth) + QStringLiteral("×") + QString::number(*item.imageHeight);
}

QString previewText(const QString& text) { return text.left(kPreviewCharacters); }

}  // namespace clip_card

}  // namespace velto
