#pragma once

#include <QString>

namespace velto {

// The application in front, as the context toolbar knows it: its id (desktop-file id, else its
// window class), the name shown for it (the id when it has none) and its process.
struct FrontApp {
    QString bundleID;
    QString name;
    qint32 pid = 0;

    bool operator==(const FrontApp&) const = default;
};

}  // namespace velto
