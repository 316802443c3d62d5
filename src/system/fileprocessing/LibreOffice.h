#pragma once

#include <QString>

#include <chrono>
#include <optional>

namespace velto::LibreOffice {

// The office suite's headless converter (soffice or libreoffice on the PATH); none when it is not
// installed.
std::optional<QString> program();

// Converts `source` to PDF with `program` in a private work folder, with a private profile there,
// an argument list (no shell) and `limit` for the whole run, then moves the PDF out to `target` or
// the next free name beside it without replacing anything. Returns where it went; none when the
// conversion failed, timed out or the PDF could not be moved.
std::optional<QString> convertToPdf(const QString& program, const QString& source, const QString& target,
                                    std::chrono::milliseconds limit = std::chrono::minutes(2));

}  // namespace velto::LibreOffice
