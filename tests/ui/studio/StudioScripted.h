#pragma once

// A scripted preview player (and its maker), composer and export chooser for the studio editor's tests: they do
// what the test says, when it says so, and count what the model asked of them.

#include "ui/studio/StudioEditorPorts.h"

#include <deque>

namespace velto::test {

class ScriptedPlayer final : public EditorPlayer {
public:
    bool hasItem() const override { return installed > 0; }
    void install(std::shared_ptr<const EditorComposition> composition, double seekTo) override {
        ++installed;
        current = std::move(composition);
        at = seekTo;
    }
    void exchange(std::shared_ptr<const EditorComposition> composition) override {
        ++exchanges;
        current = std::move(composition);
    }
    void play() override { playing = true; }
    void pause() override { playing = false; }
    bool isPlaying() const override { return playing; }
    double currentTime() const override { return at; }
    void seek(double seconds) override {
        at = seconds;
        ++seeks;
    }
    void setViewSize(QSize pixels) override { viewSize = pixels; }
    // The player reached `seconds` while it ran.
    void tick(double seconds) {
        at = seconds;
        if (onTime) onTime(seconds);
    }

    int installed = 0;
    int exchanges = 0;
    int seeks = 0;
    bool playing = false;
    double at = 0;
    QSize viewSize;
    std::shared_ptr<const EditorComposition> current;
};

// Makes scripted players and keeps them, in making order.
class ScriptedPlayers final : public EditorPlayerMaker {
public:
    std::unique_ptr<EditorPlayer> makePlayer() override {
        auto player = std::make_unique<ScriptedPlayer>();
        made.append(player.get());
        return player;
    }
    QList<ScriptedPlayer*> made;
};

class ScriptedComposer final : public EditorComposer {
public:
    void compose(const StudioProject& project,
                 std::function<void(std::shared_ptr<const EditorComposition>)> done) override {
        ++composed;
        done(std::make_shared<const EditorComposition>(EditorComposition{project}));
    }
    void thumbnails(const QString&, double, std::function<void(QList<QImage>)> done) override {
        thumbnailsDone = std::move(done);
    }
    void wallpapers(std::function<void(QList<EditorWallpaper>)> done) override { wallpapersDone = std::move(done); }
    void sourceSize(const QString&, std::function<void(std::optional<Size>)> done) override {
        sizeDone = std::move(done);
    }
    void duration(const QString&, std::function<void(std::optional<double>)> done) override {
        durationDone = std::move(done);
    }
    void exportMovie(const StudioProject& project, const QString& target, std::function<void(double)> progress,
                     std::function<void(std::expected<QString, QString>)> done) override {
        exported = project;
        exportTarget = target;
        exportProgress = std::move(progress);
        exportDone = std::move(done);
    }

    int composed = 0;
    std::function<void(QList<QImage>)> thumbnailsDone;
    std::function<void(QList<EditorWallpaper>)> wallpapersDone;
    std::function<void(std::optional<Size>)> sizeDone;
    std::function<void(std::optional<double>)> durationDone;
    std::optional<StudioProject> exported;
    QString exportTarget;
    std::function<void(double)> exportProgress;
    std::function<void(std::expected<QString, QString>)> exportDone;
};

class ScriptedChooser final : public ExportChooser {
public:
    std::optional<QString> chooseExportFile(const QString& proposedName, const QString& folder) override {
        asked.push_back(folder + u'/' + proposedName);
        return answer;
    }
    std::optional<QString> answer;
    QStringList asked;
};

}  // namespace velto::test
