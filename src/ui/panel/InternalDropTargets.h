#pragma once

// The drop targets inside the panel. The panel's windows refuse drags that start in this
// application (so that dragging a file out never opens the notch's own drop target), so a drag
// out of a tile asks this registry itself where it ended: a registered view under the pointer
// takes the dragged files.
//
//   InternalDropTargets::shared().add(QStringLiteral("tray.airdrop"), tile, [](const QList<QUrl>& files) { ... });
//   // the entry goes with the view; a hidden view is no target

#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <map>
#include <optional>

namespace velto {

class InternalDropTargets : public QObject {
    Q_OBJECT
public:
    using Action = std::function<void(const QList<QUrl>& files)>;
    struct Target {
        QPointer<QWidget> view;
        Action action;
    };

    // The one registry of the process. Main thread.
    static InternalDropTargets& shared();

    // Registers `view` under `id`, replacing what was there; removed when the view is destroyed.
    void add(const QString& id, QWidget* view, Action action);
    void remove(const QString& id);

    // The first target, in id order, whose visible view contains the point (global coordinates).
    std::optional<std::pair<QString, Target>> target(QPoint global) const;

    // The id of the target under a drag in progress; none otherwise.
    const std::optional<QString>& hovered() const { return m_hovered; }
    void setHovered(const std::optional<QString>& id);

Q_SIGNALS:
    void hoveredChanged();

private:
    std::map<QString, Target> m_targets;
    std::optional<QString> m_hovered;
};

}  // namespace velto
