#include "ui/modules/captures/CapturesListing.h"

#include "core/files/FileType.h"
#include "core/timers/TimerFormat.h"
#include "ui/notch/PanelMetrics.h"

#include <algorithm>

namespace velto {

namespace {
constexpr double kMinCard = 150;
constexpr double kMaxCard = 380;
constexpr double kCardSpacing = 8;
constexpr double kMinContentWidth = 600;
constexpr qsizetype kHelpCharacters = 300;
}  // namespace

QString captures_texts::recognizedCount(qsizetype characters) {
    return QString::number(characters) + QStringLiteral(" caracteres reconhecidos");
}

double capturesContentWidth(qsizetype itemCount) {
    return std::max(PanelMetrics::row(int(itemCount), kMinCard, kCardSpacing), kMinContentWidth);
}

int captureCardWidth(double rowWidth, qsizetype cardCount) {
    return int(PanelMetrics::fill(int(cardCount), rowWidth, kMinCard, kMaxCard, kCardSpacing));
}

bool captureRowFades(double rowWidth, qsizetype cardCount) {
    return cardCount > 0 && rowWidth < PanelMetrics::row(int(cardCount), kMinCard, kCardSpacing);
}

std::optional<QString> capturesMessageTitle(qsizetype storedCount, qsizetype shownCount) {
    if (shownCount > 0) return std::nullopt;
    return storedCount == 0 ? captures_texts::emptyTitle : captures_texts::nothingFound;
}

namespace capture_card {

QString dateText(const QDateTime& date, const QLocale& locale) {
    return locale.toString(date.toLocalTime(), QStringLiteral("d MMM HH:mm"));
}

std::optional<QString> durationText(const CaptureItem& item) {
    if (!item.duration) return std::nullopt;
    return QStringLiteral("· ") + TimerFormat::format(*item.duration);
}

QString help(const CaptureItem& item) {
    if (item.recognizedText) return item.recognizedText->left(kHelpCharacters);
    return item.fileName();
}

std::vector<Action> menu(CaptureItem::Kind kind) {
    if (kind == CaptureItem::Kind::recording)
        return {Action::open, Action::reveal, Action::editInStudio, Action::shelve, Action::separator, Action::remove,
                Action::trash};
    return {Action::open,   Action::reveal,    Action::copyImage, Action::edit, Action::extractText,
            Action::shelve, Action::separator, Action::remove,    Action::trash};
}

QString label(Action action) {
    using namespace captures_texts;
    switch (action) {
    case Action::open: return open;
    case Action::reveal: return reveal;
    case Action::editInStudio: return editInStudio;
    case Action::copyImage: return copyImage;
    case Action::edit: return editEllipsis;
    case Action::extractText: return extractText;
    case Action::shelve: return shelve;
    case Action::separator: return {};
    case Action::remove: return removeFromList;
    case Action::trash: return moveToTrash;
    }
    return {};
}

std::optional<OpenAction> openActionByLook(const FileLook& look) {
    // One whose place does not answer is left alone, one not answered yet is only revealed.
    if (look.unanswered() || (look.gone() && !look.link)) return OpenAction::none;
    // A link is followed by nobody here: whatever it points at is revealed, never run.
    if (look.link || !look.isFile()) return OpenAction::reveal;
    return std::nullopt;
}

OpenAction openActionByContent(const QString& path) {
    // By its content, so that a program named like a picture is only revealed; read without ever
    // waiting on what is put at the path after the look.
    const QString name = fileType(path, QMimeDatabase::MatchContent).name();
    if (name.startsWith(QLatin1String("image/")) || name.startsWith(QLatin1String("video/"))) return OpenAction::open;
    return OpenAction::reveal;
}

}  // namespace capture_card

QString recordingStopTitle(double recordedSeconds) {
    return QStringLiteral("Parar · ") + TimerFormat::format(recordedSeconds);
}

}  // namespace velto
