#pragma once

// What the Notes module shows, worked out without drawing: its texts, the tab titles, the list's
// empty line, the editor's link buttons, a note row's title and time, a task's due text.

#include "core/input/KeyNames.h"
#include "core/notes/Note.h"

#include <QColor>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTimeZone>
#include <QUrl>

#include <optional>
#include <vector>

namespace velto {

namespace notes_texts {
inline const QString title = QStringLiteral("Notas");
inline const QString symbol = QStringLiteral("note.text");
inline const QString tasksTab = QStringLiteral("Tarefas");
inline const QString tasksSymbol = QStringLiteral("checklist");

inline const QString search = QStringLiteral("Buscar");
inline const QString searchSymbol = QStringLiteral("magnifyingglass");
inline const QString composeSymbol = QStringLiteral("square.and.pencil");
inline const QString newNoteKeys = KeyNames::shortcut({KeyCombo::Modifiers::control, KeyCombo::Modifiers::option}, QStringLiteral("M"));
inline const QString composeHelp = QStringLiteral("Nova nota (%1)").arg(newNoteKeys);
inline const QString noNotes = QStringLiteral("Nenhuma nota ainda.");
inline const QString nothingFound = QStringLiteral("Nada encontrado.");
inline const QString untitled = QStringLiteral("Nova nota");
inline const QString pin = QStringLiteral("Fixar");
inline const QString unpin = QStringLiteral("Desafixar");
inline const QString remove = QStringLiteral("Excluir");
inline const QString pinSymbol = QStringLiteral("pin.fill");
inline const QString unpinSymbol = QStringLiteral("pin.slash.fill");
inline const QString emptyTitle = QStringLiteral("Capture uma ideia");
inline const QString emptyMessage =
    QStringLiteral("Crie uma nota com %1 de qualquer app. Use #etiquetas para organizar.").arg(newNoteKeys);
inline const QString emptyAction = QStringLiteral("Nova nota");
inline const QString linkSymbol = QStringLiteral("link");
inline const QString copy = QStringLiteral("Copiar texto");
inline const QString copySymbol = QStringLiteral("doc.on.doc");
inline const QString removeNote = QStringLiteral("Excluir nota");
inline const QString trashSymbol = QStringLiteral("trash");

inline const QString newTask = QStringLiteral("Nova tarefa — Enter para adicionar");
inline const QString newTaskSymbol = QStringLiteral("plus");
inline const QString bellSymbol = QStringLiteral("bell");
inline const QString dueSymbol = QStringLiteral("bell.fill");
inline const QString addReminder = QStringLiteral("Adicionar lembrete");
inline const QString reminder = QStringLiteral("Lembrete");
inline const QString noTasks =
    QStringLiteral("Sem tarefas. Adicione uma acima; com 🔔 você recebe um lembrete na hora marcada.");
inline const QString clearDone = QStringLiteral("Limpar concluídas");
inline const QString markOpen = QStringLiteral("Marcar como pendente");
inline const QString complete = QStringLiteral("Concluir");
inline const QString doneSymbol = QStringLiteral("checkmark.circle.fill");
inline const QString openSymbol = QStringLiteral("circle");
inline const QString deleteSymbol = QStringLiteral("xmark");
}  // namespace notes_texts

// The tasks tab's title: "Tarefas", and " · " with the count while tasks are open.
QString tasksTabTitle(int openTaskCount);

// The line under an empty note list: "Nenhuma nota ainda." without any filter, "Nada encontrado."
// otherwise (a search of blanks alone is a filter here, although it finds every note).
QString emptyListText(const QString& query, const std::optional<QString>& tag);

// A note row's first line: the note's title, or "Nova nota" when it has none.
QString noteRowTitle(const Note& note);
// A note row's second line: when it was last changed, in named words ("agora", "ontem").
QString noteRowTime(const QDateTime& updated, const QDateTime& now, const QLocale& locale);

// The editor's link buttons: the first two links of the text that the workspace opens (http,
// https, mailto; anything else gets no button), each labelled with its host, or the whole link
// when it has none.
struct NoteLinkButton {
    QUrl url;
    QString label;
    bool operator==(const NoteLinkButton&) const = default;
};
std::vector<NoteLinkButton> noteLinkButtons(const QString& text);
inline constexpr int kLinkButtonLimit = 2;

// A task's due label: the short time for today (in `zone`), else the medium date and the short
// time.
QString taskDueText(const QDateTime& due, const QDateTime& now, const QLocale& locale, const QTimeZone& zone);

// The fixed state colours: what is done, and what is overdue.
QColor completedGreen();
QColor overdueRed();

}  // namespace velto
