#pragma once

// A labelled control inside another application's window (the share-screen button of a meeting
// open in a browser), found through the accessibility layer by its texts and pressed: clicked with
// the pointer when the application is in front and its window really lies on top at the control's
// centre, otherwise through the control's own action.
//
// The search covers the application's focused window (its active one, else its first on screen):
// controls are push buttons, toggle buttons, check boxes, menu items and combo boxes; their texts
// are the name, the description and the names of the elements labelling them, compared lower-cased
// as substrings with the labels in order. The match nearest the window wins (breadth first). Where
// the application offers its own search of its tree, that search finds the candidates.

#include "platform/Accessibility.h"

#include <QPoint>
#include <QRect>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace velto {

class Clock;
class SyntheticInput;
class WindowList;

class WebPageButton {
public:
    WebPageButton() = delete;

    static constexpr int searchLimit = 40000;   // elements taken from the queue
    static constexpr int expandDepth = 79;      // deeper elements are looked at, not opened
    static constexpr int dumpLimit = 60000;
    static constexpr int attempts = 10;
    static constexpr double retryPause = 0.3;
    static constexpr double clickPauses[3] = {0.05, 0.04, 0.05};  // move, down, up

    static const std::vector<quint32>& controlRoles();

    struct Found {
        AccessibleElement element;
        QString text;                  // its name, else its description, else its label's name
        std::optional<QRect> extents;  // window-system pixels
    };

    // On the accessibility thread.
    static std::optional<AccessibleElement> focusedWindow(AccessibleTree& tree, qint64 pid, bool* active = nullptr);
    static std::optional<Found> find(AccessibleTree& tree, const QStringList& labels, qint64 pid);
    // The report lines of a window's tree: the focused window's read, the windows, the controls
    // (while fewer than `limit` lines) and the count of elements and roles.
    static QStringList dump(AccessibleTree& tree, qint64 pid, int limit);

    // Main thread. The centre of a control bigger than 2 pixels each way that lies on a screen.
    static std::optional<QPoint> center(const std::optional<QRect>& extents);
    // The topmost window at the point (of those the window manager lists) is the process's.
    static bool belongs(QPoint point, qint64 pid, const WindowList& windows);
    static bool isActive(qint64 pid, const WindowList& windows);
    // One line on a found control: "ativo=true frente=firefox-esr pos=0:(10.0, 20.0) tam=0:(80.0, 24.0)
    // centro=(50.0, 32.0)", or "não encontrado".
    static QString diagnose(const std::optional<Found>& found, qint64 pid, const WindowList& windows,
                            const QString& frontBundleID);

    // Searches up to ten times 0.3 s apart, then clicks or performs the control's action; `done`
    // gets whether it did. False at once without accessibility.
    static void press(Accessibility& accessibility, SyntheticInput& input, WindowList& windows, Clock& clock,
                      const QStringList& labels, qint64 pid, std::function<void(bool)> done);
};

}  // namespace velto
