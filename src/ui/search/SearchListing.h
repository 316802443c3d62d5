#pragma once

// The search's pure part: its texts and the rules that make a row's texts, computed without
// drawing and tested without a display. The floating window's own are in FloatingSearchListing.
//
//   SearchListing::trimmed(" nota\t");                  // "nota"
//   SearchListing::noteSubtitle(note, "ata");           // "primeiro item segundo"

#include "core/clipboard/ClipItem.h"
#include "core/notes/Note.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace velto {

namespace search_texts {
inline const QString placeholder = QStringLiteral("Buscar em notas, tarefas, clipboard, prateleira, capturas e comandos");
inline const QString keyHint = QStringLiteral("↑↓ · Enter · Ctrl+C · Esc");
inline const QString emptyHint =
    QStringLiteral("Digite para buscar. Comandos também funcionam: “capturar”, “nova nota”, “cor”, “foco”…");
QString nothingFound(const QString& query);
// A module's row reads "Abrir " and its title.
inline const QString open = QStringLiteral("Abrir ");
inline const QString settingsTitle = QStringLiteral("Ajustes do Velto Deck");
// What the settings row is found by.
inline const QString settingsWords = QStringLiteral("Ajustes preferências configurações");
inline const QString untitledNote = QStringLiteral("Nota sem título");
inline const QString image = QStringLiteral("Imagem");
inline const QString copied = QStringLiteral("Copiado");
}  // namespace search_texts

namespace SearchListing {

// A clip's title is its text's first characters.
inline constexpr int kTitleChars = 120;
// Characters either side of the match in a note's or a capture's excerpt.
inline constexpr int kSnippetRadius = 40;

// Spaces and tabs off both ends (line breaks stay).
QString trimmed(const QString& query);

// A note's second line: an excerpt of what follows its first non-empty line; none when nothing does.
std::optional<QString> noteSubtitle(const Note& note, const QString& query);

// What a clip shows: its text, else its files' names, else "Imagem"; on one line.
QString clipDisplay(const ClipItem& item);

// A task's due time as its row writes it: the local date ("d MMM yyyy"), then the short time.
QString dueText(const QDateTime& due);

}  // namespace SearchListing

}  // namespace velto
