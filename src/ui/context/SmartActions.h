#pragma once

// Runs one key of the front application's profile: a shortcut is typed into the application in
// front, a menu command is pressed in its menus (and counted as a use when it was), a tool goes to
// ContextActions. Failures end as a short notice "Dazez Adezu" in the notch (never kept in the
// history) and an error line in the log. Main thread; returns at once.
//
//   SmartActions::perform(item, services, &model);   // model: the notch the key lies in, or none

#include "core/context/ProfileItem.h"
#include "ui/context/ToolbarServices.h"

#include <QString>

namespace velto {

class AppCommands;
class NotchViewModel;

namespace SmartActions {

inline const QString kSource = QStringLiteral("dazezadezu");

// `panel`: the commands of the panel a module's key lies in, which a tool closes where it would
// close `model`'s notch.
void perform(const ProfileItem& item, const ToolbarServices& services, NotchViewModel* model,
             AppCommands* panel = nullptr);
// Logs the failure and shows its text in the notice "Dazez Adezu".
void report(const QString& description, const ToolbarServices& services);

}  // namespace SmartActions

}  // namespace velto
