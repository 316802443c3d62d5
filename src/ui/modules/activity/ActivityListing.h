#pragma once

// What the Activity module shows, worked out without drawing: its texts, the lines of its list in
// order, and the content of one past result's row.

#include "core/activity/ActivityEvent.h"
#include "core/activity/LiveActivity.h"

#include <QColor>
#include <QList>
#include <QLocale>
#include <QString>

#include <optional>
#include <vector>

namespace velto {

// One line of the module's list, top to bottom.
struct ActivityListLine {
    enum class Kind {
        runningTitle,  // "Em andamento"
        running,       // a live activity, by its id
        recentHeader,  // "Recentes" with "Limpar"
        result,        // a past result, by the position of its event in the history
    };
    Kind kind;
    QString liveID;       // running only
    qsizetype index = -1;  // result only; the history may list one event twice
    bool operator==(const ActivityListLine&) const = default;
};

// Running items first (in the order of `live`, highest priority first) under their title, then
// the header and the history, newest first. Empty when there is nothing: the empty state.
std::vector<ActivityListLine> activityListing(const QList<LiveActivity>& live, const QList<ActivityEvent>& history);

// The key of each line of the list, by which its row is kept while the list changes: the section
// lines by name, a running item by its id, a result by its event's id (with "#2", "#3", ... for
// the second and later lines of an event the history lists more than once).
std::vector<QString> activityListKeys(const std::vector<ActivityListLine>& lines, const QList<ActivityEvent>& history);

namespace activity_keys {
inline const QString runningTitle = QStringLiteral("section.running");
inline const QString recentHeader = QStringLiteral("section.recent");
}  // namespace activity_keys

namespace activity_texts {
inline const QString title = QStringLiteral("Atividade");
inline const QString symbol = QStringLiteral("waveform.path.ecg");
inline const QString emptyTitle = QStringLiteral("Nenhuma atividade ainda");
inline const QString emptyMessage =
    QStringLiteral("Operações com arquivos, conversões e timers aparecerão aqui, com progresso e resultado.");
inline const QString runningTitle = QStringLiteral("Em andamento");
inline const QString recentTitle = QStringLiteral("Recentes");
inline const QString clear = QStringLiteral("Limpar");
inline const QString cancel = QStringLiteral("Cancelar");
inline const QString reveal = QStringLiteral("Mostrar no gerenciador de arquivos");
}  // namespace activity_texts

// The content of one past result's row. A compact row leaves out the detail and the reveal.
struct ActivityRowContent {
    QString symbol;
    QColor tint;  // by the style alone, whatever the symbol
    QString title;
    std::optional<QString> detail;
    bool showsReveal = false;
    QString time;
    // What a screen reader says for the row as one element.
    QString accessibleName;
};
ActivityRowContent activityRowContent(const ActivityEvent& event, bool compact, const QDateTime& now,
                                      const QLocale& locale);

// The files a reveal asks the file manager to select: those of the event that still exist, in
// order; empty when none does.
QList<QUrl> revealTargets(const ActivityEvent& event);

}  // namespace velto
