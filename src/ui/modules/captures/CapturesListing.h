#pragma once

// What the Captures module shows, worked out without drawing: its texts, the module's width, the
// card row's card width and fade, the message in place of an empty row, and each card's caption,
// help, menu and what opening it does.

#include "core/files/CaptureItem.h"
#include "core/files/FileLooks.h"

#include <QDateTime>
#include <QLocale>
#include <QString>

#include <optional>
#include <vector>

namespace velto {

namespace captures_texts {
inline const QString title = QStringLiteral("Capturas");
inline const QString symbol = QStringLiteral("camera.viewfinder");
inline const QString searchPlaceholder = QStringLiteral("Buscar texto");
inline const QString searchSymbol = QStringLiteral("text.magnifyingglass");
inline const QString emptyTitle = QStringLiteral("Nenhuma captura ainda");
inline const QString nothingFound = QStringLiteral("Nada encontrado");
inline const QString emptyMessage = QStringLiteral(
    "Capturas e gravações aparecem aqui. O texto das capturas é reconhecido no próprio computador para você buscar "
    "depois.");
// The recording controls.
inline const QString record = QStringLiteral("Gravar");
inline const QString recordSymbol = QStringLiteral("record.circle");
inline const QString recordHelp = QStringLiteral("Gravar a tela (com zoom seguindo o cursor)");
inline const QString stopSymbol = QStringLiteral("stop.fill");
inline const QString pause = QStringLiteral("Pausar");
inline const QString pauseSymbol = QStringLiteral("pause.fill");
inline const QString resume = QStringLiteral("Retomar");
// The card.
inline const QString copy = QStringLiteral("Copiar");
inline const QString edit = QStringLiteral("Editar");
inline const QString extractText = QStringLiteral("Extrair texto");
inline const QString open = QStringLiteral("Abrir");
inline const QString reveal = QStringLiteral("Mostrar no gerenciador de arquivos");
inline const QString editInStudio = QStringLiteral("Editar no Estúdio…");
inline const QString copyImage = QStringLiteral("Copiar imagem");
inline const QString editEllipsis = QStringLiteral("Editar…");
inline const QString shelve = QStringLiteral("Guardar na prateleira");
inline const QString removeFromList = QStringLiteral("Remover da lista");
inline const QString moveToTrash = QStringLiteral("Mover para o Lixo");
// What the card's actions report.
inline const QString copied = QStringLiteral("Captura copiada");
inline const QString textCopied = QStringLiteral("Texto copiado");
inline const QString noText = QStringLiteral("Nenhum texto encontrado");
inline const QString ocrFailed = QStringLiteral("OCR falhou");
inline const QString trashFailed = QStringLiteral("Não foi possível mover para o Lixo");
inline const QString source = QStringLiteral("captures");
inline const QString ocrSource = QStringLiteral("ocr");
// "42 caracteres reconhecidos".
QString recognizedCount(qsizetype characters);
}  // namespace captures_texts

// The width the module asks of the panel: n cards of 150 with 8 between them, at least 600.
double capturesContentWidth(qsizetype itemCount);
// The row's cards for a width W and n cards: they widen equally to share W, from 150 up to 380
// (rounded down); when they do not fit at 150, every card is 150 and the row fades its edge.
int captureCardWidth(double rowWidth, qsizetype cardCount);
bool captureRowFades(double rowWidth, qsizetype cardCount);
// The title of the message shown in place of an empty row; none while there are cards.
std::optional<QString> capturesMessageTitle(qsizetype storedCount, qsizetype shownCount);

namespace capture_card {

static constexpr int kHeight = 74;

// The caption: day, abbreviated month, hour and minute ("4 de mar. 10:20"), then for a recording
// "· " and its length.
QString dateText(const QDateTime& date, const QLocale& locale);
std::optional<QString> durationText(const CaptureItem& item);
// The tooltip and what a screen reader says: the first 300 characters of the recognised text when
// there is one (an empty text after a recognition that found nothing), else the file's name.
QString help(const CaptureItem& item);

// The context menu, in order; `separator` stands between the keeping and the removing entries.
enum class Action { open, reveal, editInStudio, copyImage, edit, extractText, shelve, separator, remove, trash };
std::vector<Action> menu(CaptureItem::Kind kind);
QString label(Action action);

// What "Abrir" does with a stored path: open it only when it is an existing regular image or video
// file; reveal anything else (a folder, a program, a link); nothing when it is gone or its place
// does not answer. What the file looks know decides first, on the main thread; only a regular
// file's first bytes tell a picture from a program, read away from the main thread.
enum class OpenAction { open, reveal, none };
std::optional<OpenAction> openActionByLook(const FileLook& look);
OpenAction openActionByContent(const QString& path);

}  // namespace capture_card

// The stop button while recording: "Parar · " and the recorded time ("Parar · 0:05").
QString recordingStopTitle(double recordedSeconds);

}  // namespace velto
