#pragma once

// The entries of a file or folder chooser written as the program writes them, whatever the
// system's locale: each one's modification date through appLocale() on its 24-hour clock
// ("18/12/2026, 14:55": short, so that the column shows it whole) and its size as byteCountText writes sizes ("1,5 MB"). Qt's
// chooser writes both in QLocale::system(), which C.UTF-8 makes English ("18 Dec 2026 14:55:50").
// Its detail view's type and date columns are made wide enough for their headers and entries.
// A desktop's own chooser (a platform theme's) follows the system's locale and takes no model of
// ours, so the chooser is always Qt's own.
//
//   QFileDialog dialog(parent, title, kit::chooserFolder(sourcePath));
//   kit::writeEntriesInAppLocale(dialog);
//   dialog.setFileMode(QFileDialog::Directory);

class QFileDialog;

namespace velto::kit {

// Call before the dialog shows; its mode, options and filters may be set before or after.
void writeEntriesInAppLocale(QFileDialog& dialog);

}  // namespace velto::kit
