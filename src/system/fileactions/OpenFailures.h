#pragma once

#include "platform/Workspace.h"

#include <QObject>
#include <QString>
#include <QUrl>

namespace velto {

class ActivityCenter;
class Clock;

// What the user learns when nothing on the desktop took a file, a folder or an address the
// program handed on ("Abrir", "Mostrar no gerenciador de arquivos", a search result): an error in
// the activity feed (source "files") that names the item and says what is missing. Main thread.
//
//   connect(&workspace, &Workspace::notOpened, &failures, &OpenFailures::report);
class OpenFailures : public QObject {
    Q_OBJECT
public:
    static inline const QString activitySource = QStringLiteral("files");

    OpenFailures(ActivityCenter& activity, Clock& clock, QObject* parent = nullptr);

    struct Notice {
        QString title;
        QString detail;
        bool operator==(const Notice&) const = default;
    };
    static Notice notice(Workspace::Request request, const QUrl& item);

    void report(Workspace::Request request, const QUrl& item);

private:
    ActivityCenter& m_activity;
    Clock& m_clock;
};

}  // namespace velto
