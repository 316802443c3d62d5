#pragma once

#include <QString>
#include <QStringList>

#include <expected>

namespace velto {

// The compression self-check (--probe-compress REPORT FILES…): copies each file into a private
// work folder (WorkFolder, in the system's temporary directory), compresses each PDF copy at every
// level and every other copy once with the image engine, and writes a report of the sizes before
// and after. For the maximum level it also reads the page counts back and leaves pictures of the
// first page before and after ("pdf-antes.png", "pdf-depois.png", within 700 × 700 pixels) beside
// the report. The given files are never touched; the folder is removed at the end.
namespace CompressProbe {

// The report's lines for `files`, in order, without writing the report. `pictureFolder` receives
// the page pictures (none are written when it does not exist). Fails with the file system's
// message when the work folder cannot be made.
std::expected<QStringList, QString> lines(const QStringList& files, const QString& pictureFolder);

// Runs the check and writes the report (lines joined by line feeds, none after the last, replaced
// atomically, no folder made). The process's exit status: 0, or 1 when the work folder could not
// be made or the report could not be written (the reason on standard error; no report then).
int run(const QString& output, const QStringList& files);

}  // namespace CompressProbe
}  // namespace velto
