#pragma once

#include <QString>

namespace velto::shelf_texts {

inline const QString title = QStringLiteral("Mesa");
inline const QString symbol = QStringLiteral("tray.full");

}  // namespace velto::shelf_texts
