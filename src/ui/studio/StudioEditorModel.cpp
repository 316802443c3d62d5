#include "ui/studio/StudioEditorModel.h"

#include "core/activity/ActivityCenter.h"
#include "core/studio/StudioStore.h"
#include "core/support/Clock.h"

#include <QFileInfo>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace velto {

StudioEditorModel::StudioEditorModel(StudioProject project, Ports ports, QObject* parent)
    : QObject(parent),
      m_studio(ports.studio),
      m_activity(ports.activity),
      m_clock(ports.clock),
      m_composer(ports.composer),
      m_player(std::move(ports.player)),
      m_chooser(ports.chooser),
      m_project(std::move(project)) {
    // The player belongs to the model, so its callbacks never outlive it.
    m_player->onTime = [this](double seconds) { observeTime(seconds); };
    m_player->onFrame = [this](const QImage& frame) {
        m_frame = frame;
        Q_EMIT frameChanged();
    };
    rebuild(true);

    const std::weak_ptr<bool> alive = m_alive;
    m_composer->thumbnails(m_project.videoPath, m_project.duration, [this, alive](QList<QImage> images) {
        if (alive.expired()) return;
        m_thumbnails = std::move(images);
        Q_EMIT thumbnailsChanged();
    });
    m_composer->wallpapers([this, alive](QList<EditorWallpaper> found) {
        if (alive.expired()) return;
        m_wallpapers = std::move(found);
        Q_EMIT wallpapersChanged();
    });
    if (!m_project.sourceSize)
        m_composer->sourceSize(m_project.videoPath, [this, alive](std::optional<Size> size) {
            if (alive.expired() || !size) return;
            edit([&](StudioProject& p) { p.sourceSize = size; });
        });
}

StudioEditorModel::~StudioEditorModel() {
    *m_alive = false;
    m_alive.reset();
    if (m_saveTimer) m_clock->cancel(m_saveTimer);
    if (m_rebuildTimer) m_clock->cancel(m_rebuildTimer);
    if (m_player) {
        m_player->onTime = nullptr;
        m_player->onFrame = nullptr;
    }
}

void StudioEditorModel::setProject(StudioProject project) {
    // The trim never leaves the video: an export must not get a range outside it.
    if (project.trimStart < 0 || !std::isfinite(project.trimStart)) project.trimStart = 0;
    if (project.trimEnd > project.duration || !std::isfinite(project.trimEnd)) project.trimEnd = project.duration;
    StudioProject previous = std::move(m_project);
    m_project = std::move(project);
    projectChangedFrom(previous);
}

void StudioEditorModel::edit(const std::function<void(StudioProject&)>& change) {
    StudioProject next = m_project;
    change(next);
    setProject(std::move(next));
}

void StudioEditorModel::projectChangedFrom(const StudioProject& previous) {
    if (!m_applyingHistory && !(previous == m_project)) {
        const double now = m_clock->elapsed();
        if (now - m_lastHistoryPush > mergeWindow) {
            if (m_history.size() >= historyLimit) m_history.pop_front();
            m_history.push_back(previous);
        }
        m_lastHistoryPush = now;
        m_future.clear();
    }
    Q_EMIT projectChanged();

    if (!(previous.style == m_project.style) || !(previous.zooms == m_project.zooms) ||
        !(previous.track == m_project.track) || previous.sourceSize != m_project.sourceSize)
        rebuild(false);

    if (previous.style.zoomMotion != m_project.style.zoomMotion ||
        previous.style.transition != m_project.style.transition) {
        StudioProject planned = m_project;
        planned.regenerateAutoZooms();
        StudioProject before = std::move(m_project);
        m_project = std::move(planned);
        projectChangedFrom(before);
    }
    scheduleSave();
}

void StudioEditorModel::undo() {
    if (m_history.empty()) return;
    StudioProject restored = std::move(m_history.back());
    m_history.pop_back();
    m_future.push_back(m_project);
    m_applyingHistory = true;
    StudioProject previous = std::move(m_project);
    m_project = std::move(restored);
    projectChangedFrom(previous);
    m_applyingHistory = false;
}

void StudioEditorModel::redo() {
    if (m_future.empty()) return;
    StudioProject restored = std::move(m_future.back());
    m_future.pop_back();
    if (m_history.size() >= historyLimit) m_history.pop_front();
    m_history.push_back(m_project);
    m_applyingHistory = true;
    StudioProject previous = std::move(m_project);
    m_project = std::move(restored);
    projectChangedFrom(previous);
    m_applyingHistory = false;
}

void StudioEditorModel::scheduleSave() {
    if (m_saveTimer) m_clock->cancel(m_saveTimer);
    m_saveTimer = m_clock->schedule(saveDelay, [this] {
        m_saveTimer = 0;
        if (m_studio) m_studio->save(m_project);
    });
}

void StudioEditorModel::flushSave() {
    if (m_saveTimer) m_clock->cancel(m_saveTimer);
    m_saveTimer = 0;
    if (m_studio) m_studio->save(m_project);
}

void StudioEditorModel::setTab(StudioTab tab) {
    if (tab == m_tab) return;
    m_tab = tab;
    Q_EMIT tabChanged();
}

void StudioEditorModel::setSelectedZoom(std::optional<QUuid> id) {
    if (id == m_selectedZoom) return;
    m_selectedZoom = id;
    Q_EMIT selectionChanged();
}

const ZoomSegment* StudioEditorModel::selectedSegment() const {
    if (!m_selectedZoom) return nullptr;
    for (const ZoomSegment& zoom : m_project.zooms)
        if (zoom.id == *m_selectedZoom) return &zoom;
    return nullptr;
}

// Playback and preview.

void StudioEditorModel::rebuild(bool immediately) {
    if (m_rebuildTimer) m_clock->cancel(m_rebuildTimer);
    m_rebuildTimer = 0;
    const quint64 generation = ++m_generation;
    if (immediately) {
        buildComposition(generation);
        return;
    }
    m_rebuildTimer = m_clock->schedule(rebuildDelay, [this, generation] {
        m_rebuildTimer = 0;
        buildComposition(generation);
    });
}

void StudioEditorModel::buildComposition(quint64 generation) {
    const std::weak_ptr<bool> alive = m_alive;
    const double trimStart = m_project.trimStart;
    m_composer->compose(m_project, [this, alive, generation,
                                    trimStart](std::shared_ptr<const EditorComposition> composition) {
        // A failed build keeps the preview's look; an older build never reaches the player.
        if (alive.expired() || generation != m_generation || !composition) return;
        if (m_player->hasItem()) {
            const double at = m_player->currentTime();
            m_player->exchange(std::move(composition));
            if (!m_isPlaying) m_player->seek(at);
        } else {
            m_player->install(std::move(composition), trimStart);
        }
    });
}

void StudioEditorModel::observeTime(double seconds) {
    setTime(seconds);
    setPlaying(m_player->isPlaying());
    if (m_time >= m_project.trimEnd - endMargin && m_isPlaying) {
        m_player->pause();
        setPlaying(false);
    }
}

void StudioEditorModel::setTime(double seconds) {
    if (seconds == m_time) return;
    m_time = seconds;
    Q_EMIT timeChanged();
}

void StudioEditorModel::setPlaying(bool playing) {
    if (playing == m_isPlaying) return;
    m_isPlaying = playing;
    Q_EMIT playingChanged();
}

void StudioEditorModel::togglePlay() {
    if (m_isPlaying) {
        m_player->pause();
        setPlaying(false);
        return;
    }
    if (m_time >= m_project.trimEnd - restartMargin || m_time < m_project.trimStart) seek(m_project.trimStart);
    m_player->play();
    setPlaying(true);
}

void StudioEditorModel::seek(double seconds) {
    double t = std::isfinite(seconds) ? seconds : 0;
    t = std::min(std::max(t, 0.0), std::max(m_project.duration, 0.0));
    setTime(t);
    m_player->seek(t);
}

void StudioEditorModel::stopPlayer() {
    m_player->pause();
    setPlaying(false);
}

// Zoom editing.

void StudioEditorModel::addZoom() {
    const double start = std::min(std::max(m_project.duration - 1.5, 0.0), std::max(m_time, 0.0));
    ZoomSegment zoom;
    zoom.id = QUuid::createUuid();
    zoom.start = start;
    zoom.end = std::min(start + 2.5, m_project.duration);
    zoom.scale = zoomMotion::scale(m_project.style.zoomMotion);
    zoom.isAuto = false;
    zoom.followsCursor = true;
    edit([&](StudioProject& p) { p.zooms.push_back(zoom); });
    edit([](StudioProject& p) {
        std::stable_sort(p.zooms.begin(), p.zooms.end(),
                         [](const ZoomSegment& a, const ZoomSegment& b) { return a.start < b.start; });
    });
    setSelectedZoom(zoom.id);
    setTab(StudioTab::zoom);
}

void StudioEditorModel::deleteSelectedZoom() {
    if (!m_selectedZoom) return;
    const QUuid id = *m_selectedZoom;
    edit([&](StudioProject& p) {
        std::erase_if(p.zooms, [&](const ZoomSegment& z) { return z.id == id; });
    });
    setSelectedZoom(std::nullopt);
}

void StudioEditorModel::replaceZoom(const QUuid& id, const std::function<void(ZoomSegment&)>& change) {
    const auto found = std::find_if(m_project.zooms.begin(), m_project.zooms.end(),
                                    [&](const ZoomSegment& z) { return z.id == id; });
    if (found == m_project.zooms.end()) return;
    const std::size_t index = std::size_t(found - m_project.zooms.begin());
    edit([&](StudioProject& p) { change(p.zooms[index]); });
}

void StudioEditorModel::updateZoom(const QUuid& id, std::optional<double> start, std::optional<double> end,
                                   std::optional<double> scale) {
    const double duration = m_project.duration;
    replaceZoom(id, [&](ZoomSegment& z) {
        if (start) z.start = std::min(z.end - 0.4, std::max(*start, 0.0));
        if (end) z.end = std::max(std::min(*end, duration), z.start + 0.4);
        if (scale) z.scale = *scale;
        z.isAuto = false;
    });
}

void StudioEditorModel::updateZoom(const QUuid& id, std::optional<bool> follows, std::optional<double> transition) {
    const bool exists = std::any_of(m_project.zooms.begin(), m_project.zooms.end(),
                                    [&](const ZoomSegment& z) { return z.id == id; });
    if (!exists) return;
    if (follows) {
        const SharedTrack track = m_project.track;
        replaceZoom(id, [&](ZoomSegment& z) {
            z.followsCursor = *follows;
            if (!*follows && !z.focus) z.focus = track->position(z.start).value_or(Point{0.5, 0.5});
        });
    }
    if (transition) replaceZoom(id, [&](ZoomSegment& z) { z.transition = *transition; });
    replaceZoom(id, [](ZoomSegment& z) { z.isAuto = false; });
}

void StudioEditorModel::replanAutoZooms() {
    StudioProject planned = m_project;
    planned.regenerateAutoZooms();
    setProject(std::move(planned));
}

void StudioEditorModel::removeAllZooms() {
    edit([](StudioProject& p) { p.zooms.clear(); });
    setSelectedZoom(std::nullopt);
}

// Export.

void StudioEditorModel::setShowsExportSheet(bool shown) {
    if (shown == m_showsExportSheet) return;
    m_showsExportSheet = shown;
    Q_EMIT showsExportSheetChanged();
}

void StudioEditorModel::clearExportError() {
    if (!m_exportError) return;
    m_exportError.reset();
    Q_EMIT exportChanged();
}

void StudioEditorModel::exportVideo() {
    setShowsExportSheet(false);
    if (!m_chooser) return;
    const std::optional<QString> target =
        m_chooser->chooseExportFile(studio_listing::proposedExportName(m_project), studio_listing::exportFolder(m_project));
    if (!target || target->isEmpty()) return;
    flushSave();
    m_player->pause();
    setPlaying(false);
    m_exportProgress = 0;
    m_exportError.reset();
    m_exportedFile.reset();
    Q_EMIT exportChanged();

    const std::weak_ptr<bool> alive = m_alive;
    m_composer->exportMovie(
        m_project, *target,
        [this, alive](double fraction) {
            if (alive.expired()) return;
            m_exportProgress = fraction;
            Q_EMIT exportChanged();
        },
        [this, alive](std::expected<QString, QString> written) {
            // A window closed meanwhile: nothing is updated and nothing is posted.
            if (alive.expired()) return;
            m_exportProgress.reset();
            if (written) {
                m_exportedFile = *written;
                if (m_activity)
                    m_activity->post(ActivityEvent::make(*m_clock, QStringLiteral("film.stack"),
                                                         studio_texts::exportedTitle, FeedbackStyle::success,
                                                         QStringLiteral("studio"), QFileInfo(*written).fileName(),
                                                         {QUrl::fromLocalFile(*written)}));
            } else {
                m_exportError = written.error();
            }
            Q_EMIT exportChanged();
        });
}

}  // namespace velto
