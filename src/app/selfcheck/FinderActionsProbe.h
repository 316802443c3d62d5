#pragma once

// The file-manager actions self-check (--probe-finder-actions REPORT): in a new folder
// "VeltoFinderProbe-<id>" of the system's temporary folder it makes two sample PDFs and a picture,
// builds the file-manager ring for one PDF, two PDFs and the picture, fires eight of their file
// tools as choosing them in the ring does, waits for each job, and reports the new files, the
// feed's last message and whether the samples survived. The tools run over their own job center
// and activity feed (kept in memory), the real engines and the real files; nothing of the desktop
// is touched and the folder is left for inspection.

#include "core/support/Clock.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace velto {

class TextRecognizer;

namespace FinderActionsProbe {

// A list as the reports write one: ["a", "b"], quotes and backslashes escaped.
QString listText(const QStringList& items);

// Starts the check on the event loop and returns at once; `finished` gets 0 once the report is
// written, 1 when it could not be (the reason on standard error). `recognizer` reads the pages of
// the text export (none: that export fails with its reason).
void run(const QString& output, TextRecognizer* recognizer, Clock& clock, std::function<void(int)> finished);

}  // namespace FinderActionsProbe
}  // namespace velto
