#pragma once

// The studio editor's windows: an ordinary top-level window per project ("Estúdio — <video>",
// 1240 × 800 at first, at least 980 × 640, centred), kept in a registry by project id while it is
// open. Asking again for an open project brings its window to the front with its state. Closing
// stops the player and writes the project at once; so does the application's end (flushAll).
//
//   StudioEditorWindow::open(videoPath, sources);    // the stored project, or a new one once the length is read
//   StudioEditorWindow::open(project, sources);
//   StudioEditorWindow::flushAll();                   // at quit, after the services' own flush

#include "core/studio/StudioProject.h"
#include "ui/studio/StudioEditorPorts.h"

#include <QList>
#include <QString>
#include <QUuid>

class QWidget;

namespace velto {

class ActivityCenter;
class Clock;
class DesktopPreferences;
class SettingsStore;
class StudioEditorModel;
class StudioStore;
class Workspace;

// What the editor windows use, from the application's container. The windows are drawn in the
// scheme the theme setting and the desktop give, read again as a window comes to the front.
struct StudioEditorSources {
    StudioEditorSources(StudioStore& studio, ActivityCenter& activity, Clock& clock, Workspace& workspace,
                        EditorComposer& composer, EditorPlayerMaker& players, SettingsStore& settings,
                        DesktopPreferences& desktop)
        : studio(studio), activity(activity), clock(clock), workspace(workspace), composer(composer),
          players(players), settings(settings), desktop(desktop) {}

    StudioStore& studio;
    ActivityCenter& activity;
    Clock& clock;
    Workspace& workspace;
    // Shared by every editor; outlives them.
    EditorComposer& composer;
    EditorPlayerMaker& players;
    SettingsStore& settings;
    DesktopPreferences& desktop;
};

namespace StudioEditorWindow {

QWidget* open(const StudioProject& project, const StudioEditorSources& sources);
// The stored project of that video, or a new one stored once its length is read (0 when it cannot
// be): two quick opens of the same video make one project.
void open(const QString& videoPath, const StudioEditorSources& sources);

QList<QWidget*> windows();
QWidget* window(const QUuid& projectID);
StudioEditorModel* model(QWidget* window);
// Every open editor writes its project now (a save still waiting included).
void flushAll();

}  // namespace StudioEditorWindow

}  // namespace velto
