#pragma once

// Runs one of the toolbar's built-in tools for whatever surface offered it (a key beside the
// notch, the Tools module, the radial menu, the search). Each tool is short glue over a service
// others own; what it reports goes to the activity feed with the source "context". Main thread;
// returns at once, tools that wait go on in callbacks on the main thread.
//
//   ContextActions::perform(ContextTool::timer, services, &model);   // model: none from the radial menu

#include "core/context/ContextTool.h"
#include "ui/context/ToolbarServices.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace velto {

class AppCommands;
class NotchViewModel;
struct CalendarEvent;

namespace ContextActions {

inline const QString kSource = QStringLiteral("context");
// The screen-share button of a web meeting, looked for by these labels in this order.
inline const QStringList kShareLabels{QStringLiteral("Apresentar agora"), QStringLiteral("Present now"),
                                      QStringLiteral("Compartilhar tela"), QStringLiteral("Share screen"),
                                      QStringLiteral("Apresentar")};
// A meeting is joined instead of showing the agenda when it starts sooner than this (or has begun).
inline constexpr double kJoinWindow = 1800;

// Closing the panel (the capture tools, the picker, a joined meeting) sends `model` its dismiss
// event, else asks `panel` (a module's panel) to close; with neither nothing closes.
void perform(ContextTool tool, const ToolbarServices& services, NotchViewModel* model, AppCommands* panel = nullptr);

// The next meeting's address to open, or none to show the agenda: an event that starts within
// kJoinWindow of `now` (or has begun) with a link on the web (http or https only: the calendar's
// data comes from feeds and must not make us open anything else).
std::optional<QUrl> meetingToJoin(const std::optional<CalendarEvent>& next, const QDateTime& now);
// The archive's name for a selection: the only item's name without its extension, else "Arquivos".
QString archiveName(const QList<QUrl>& selection);

}  // namespace ContextActions

}  // namespace velto
