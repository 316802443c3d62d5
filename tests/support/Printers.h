#pragma once

// How a failing check prints the notch's values: by name, not as bytes.

#include "core/state/NotchPresentation.h"
#include "ui/notch/NotchViewModel.h"

#include <QString>
#include <QUrl>

#include <ostream>

namespace velto {
inline void PrintTo(const NotchPresentation& presentation, std::ostream* os) {
    *os << NotchViewModel::describe(presentation).toStdString();
}
}  // namespace velto

inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }
inline void PrintTo(const QUrl& url, std::ostream* os) { *os << url.toString().toStdString(); }
