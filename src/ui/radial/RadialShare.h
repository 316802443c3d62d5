#pragma once

#include <QList>
#include <QPoint>
#include <QUrl>

class QMenu;

namespace velto {

class Share;

// The Finder ring's "Compartilhar": this desktop's sharing services for the files (e-mail through
// xdg-email today) as a small menu at the pointer. Main thread.
namespace RadialShare {

// The menu of services for the files, each entry handing them to its service; null for no files or
// no service. The caller owns it.
QMenu* menu(Share& share, const QList<QUrl>& files);

// Shows that menu at `at` (the pointer); it deletes itself when closed. Nothing for no files.
void share(Share& share, const QList<QUrl>& files, QPoint at);

}  // namespace RadialShare

}  // namespace velto
