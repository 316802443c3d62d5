#pragma once

// The state of one open studio editor: the project being edited, the tab and selection, the
// playhead and the export. Every edit passes through one change path: an undo step (changes less
// than 0.6 s apart merge into one; at most 100 steps), the preview rebuilt 0.12 s after the last
// change affecting the picture (only the newest build reaches the player), the automatic zooms
// planned anew when the zoom motion or the transition changed, and a save 0.6 s after the last
// change. Main thread; its timers run on the clock it is given.
//
//   StudioEditorModel model(project, {&store, &activity, &clock, &composer, std::move(player), &chooser});
//   model.edit([](StudioProject& p) { p.style.padding = 0.1; });
//   model.undo();
//   model.flushSave();                          // at close and at quit

#include "ui/studio/StudioEditorPorts.h"
#include "ui/studio/StudioListing.h"

#include <QImage>
#include <QObject>
#include <QUuid>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace velto {

class ActivityCenter;
class Clock;
class StudioStore;

class StudioEditorModel : public QObject {
    Q_OBJECT

public:
    static constexpr double mergeWindow = 0.6;
    static constexpr std::size_t historyLimit = 100;
    static constexpr double saveDelay = 0.6;
    static constexpr double rebuildDelay = 0.12;
    static constexpr double endMargin = 0.02;
    static constexpr double restartMargin = 0.05;

    struct Ports {
        StudioStore* studio = nullptr;
        ActivityCenter* activity = nullptr;
        Clock* clock = nullptr;
        EditorComposer* composer = nullptr;
        std::unique_ptr<EditorPlayer> player;
        ExportChooser* chooser = nullptr;
    };

    // Starts the first preview at once, the thumbnails, the wallpapers and, when the project has
    // none, the source size.
    StudioEditorModel(StudioProject project, Ports ports, QObject* parent = nullptr);
    ~StudioEditorModel() override;

    const StudioProject& project() const { return m_project; }
    // The one change path: every edit of the project, by assignment or in place.
    void setProject(StudioProject project);
    void edit(const std::function<void(StudioProject&)>& change);

    StudioTab tab() const { return m_tab; }
    void setTab(StudioTab tab);
    const std::optional<QUuid>& selectedZoom() const { return m_selectedZoom; }
    void setSelectedZoom(std::optional<QUuid> id);
    // The selected zoom when it still exists.
    const ZoomSegment* selectedSegment() const;

    bool canUndo() const { return !m_history.empty(); }
    bool canRedo() const { return !m_future.empty(); }
    std::size_t historyCount() const { return m_history.size(); }
    std::size_t futureCount() const { return m_future.size(); }
    const std::deque<StudioProject>& history() const { return m_history; }
    void undo();
    void redo();
    // Writes the project now; a pending save does not run afterwards.
    void flushSave();
    bool isSavePending() const { return m_saveTimer != 0; }

    // Playback and preview.
    double time() const { return m_time; }
    bool isPlaying() const { return m_isPlaying; }
    void togglePlay();
    // Clamped to 0…duration; the trim range does not limit it.
    void seek(double seconds);
    const QImage& frame() const { return m_frame; }
    const QList<QImage>& thumbnails() const { return m_thumbnails; }
    const QList<EditorWallpaper>& wallpapers() const { return m_wallpapers; }
    // Stops the player for good (the window closes).
    void stopPlayer();
    EditorPlayer& player() { return *m_player; }

    // Zoom editing.
    void addZoom();
    void deleteSelectedZoom();
    void updateZoom(const QUuid& id, std::optional<double> start, std::optional<double> end,
                    std::optional<double> scale);
    void updateZoom(const QUuid& id, std::optional<bool> follows, std::optional<double> transition);
    void replanAutoZooms();
    void removeAllZooms();

    // Export.
    bool showsExportSheet() const { return m_showsExportSheet; }
    void setShowsExportSheet(bool shown);
    const std::optional<double>& exportProgress() const { return m_exportProgress; }
    const std::optional<QString>& exportError() const { return m_exportError; }
    const std::optional<QString>& exportedFile() const { return m_exportedFile; }
    void clearExportError();
    // Asks where, then writes the project and exports a copy of it; the result comes later.
    void exportVideo();

Q_SIGNALS:
    void projectChanged();
    void tabChanged();
    void selectionChanged();
    void timeChanged();
    void playingChanged();
    void frameChanged();
    void thumbnailsChanged();
    void wallpapersChanged();
    void exportChanged();
    void showsExportSheetChanged();

private:
    void projectChangedFrom(const StudioProject& previous);
    void scheduleSave();
    void rebuild(bool immediately);
    void buildComposition(quint64 generation);
    void observeTime(double seconds);
    void setTime(double seconds);
    void setPlaying(bool playing);
    void replaceZoom(const QUuid& id, const std::function<void(ZoomSegment&)>& change);

    StudioStore* m_studio;
    ActivityCenter* m_activity;
    Clock* m_clock;
    EditorComposer* m_composer;
    std::unique_ptr<EditorPlayer> m_player;
    ExportChooser* m_chooser;

    StudioProject m_project;
    StudioTab m_tab = StudioTab::frame;
    std::optional<QUuid> m_selectedZoom;
    double m_time = 0;
    bool m_isPlaying = false;
    QImage m_frame;
    QList<QImage> m_thumbnails;
    QList<EditorWallpaper> m_wallpapers;
    bool m_showsExportSheet = false;
    std::optional<double> m_exportProgress;
    std::optional<QString> m_exportError;
    std::optional<QString> m_exportedFile;

    std::deque<StudioProject> m_history;
    std::vector<StudioProject> m_future;
    double m_lastHistoryPush = -1e300;
    bool m_applyingHistory = false;
    quint64 m_saveTimer = 0;
    quint64 m_rebuildTimer = 0;
    // Bumped by every rebuild, so that only the newest build reaches the player.
    quint64 m_generation = 0;
    // Tells callbacks that come back after the model is gone.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace velto
