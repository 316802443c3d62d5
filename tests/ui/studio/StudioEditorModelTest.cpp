// The studio editor's model on a manual clock, with a scripted player, composer and chooser: undo
// merging and its limit, saving, preview rebuilds, re-planning, playback, zoom editing, export.

#include "StudioScripted.h"

#include "core/activity/ActivityCenter.h"
#include "core/studio/StudioStore.h"
#include "core/support/Clock.h"
#include "ui/studio/StudioEditorModel.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace velto;
using namespace velto::test;

namespace {

CursorTrack clickedTrack() {
    CursorTrack track;
    for (int i = 0; i <= 30 * 30; ++i) track.samples.push_back({i / 30.0, 0.2 + i / 3000.0, 0.6});
    track.clicks = {{3, 0.3, 0.3, false}, {12, 0.6, 0.4, false}, {22, 0.5, 0.5, false}};
    return track;
}

StudioProject makeProject(double duration = 30, CursorTrack track = clickedTrack()) {
    StudioProject p(QUuid::createUuid(), QStringLiteral("/videos/Clip.final.mov"), duration, std::move(track),
                    StudioStyle(), QDateTime(QDate(2026, 1, 1), QTime(12, 0), Qt::UTC));
    p.sourceSize = Size{2880, 1800};
    return p;
}

struct Editor {
    ManualClock clock;
    StudioStore store{std::nullopt, std::nullopt, clock};
    ActivityCenter activity{std::nullopt, 30, clock};
    ScriptedComposer composer;
    ScriptedChooser chooser;
    ScriptedPlayer* player = nullptr;
    std::unique_ptr<StudioEditorModel> model;

    explicit Editor(StudioProject project = makeProject()) {
        auto owned = std::make_unique<ScriptedPlayer>();
        player = owned.get();
        model = std::make_unique<StudioEditorModel>(
            std::move(project),
            StudioEditorModel::Ports{&store, &activity, &clock, &composer, std::move(owned), &chooser});
    }
    std::optional<StudioProject> stored() const { return store.project(model->project().videoPath); }
};

}  // namespace

TEST(StudioEditorModel, ChangesLessThanTheMergeWindowApartMakeOneUndoStep) {
    Editor e;
    const StudioProject before = e.model->project();
    for (int i = 1; i <= 5; ++i) {
        e.model->edit([&](StudioProject& p) { p.style.padding = 0.06 + i * 0.01; });
        e.clock.advance(0.2);
    }
    EXPECT_EQ(e.model->historyCount(), 1u);
    e.model->undo();
    EXPECT_EQ(e.model->project(), before);
    EXPECT_FALSE(e.model->canUndo());
    EXPECT_TRUE(e.model->canRedo());

    // Two changes a second apart are two steps.
    e.clock.advance(1);
    e.model->edit([](StudioProject& p) { p.style.cornerRadius = 0.05; });
    e.clock.advance(1);
    e.model->edit([](StudioProject& p) { p.style.cornerRadius = 0.07; });
    EXPECT_EQ(e.model->historyCount(), 2u);
}

TEST(StudioEditorModel, TheHundredAndFirstStepDropsTheOldest) {
    Editor e;
    for (int i = 1; i <= 101; ++i) {
        e.model->edit([&](StudioProject& p) { p.trimStart = i * 0.1; });
        e.clock.advance(1);
    }
    ASSERT_EQ(e.model->historyCount(), 100u);
    // The oldest kept state is the one after the first change; the untouched project is gone.
    EXPECT_DOUBLE_EQ(e.model->history().front().trimStart, 0.1);
}

TEST(StudioEditorModel, AChangeAfterAnUndoEmptiesRedo) {
    Editor e;
    e.model->edit([](StudioProject& p) { p.style.shadow = StudioShadow::strong; });
    e.clock.advance(1);
    e.model->undo();
    ASSERT_TRUE(e.model->canRedo());
    e.model->edit([](StudioProject& p) { p.style.shadow = StudioShadow::soft; });
    EXPECT_FALSE(e.model->canRedo());
    const StudioProject now = e.model->project();
    e.model->redo();
    EXPECT_EQ(e.model->project(), now);
}

TEST(StudioEditorModel, UndoWithNothingToTakeBackSchedulesNoSave) {
    Editor e;
    e.model->undo();
    EXPECT_FALSE(e.model->isSavePending());
}

TEST(StudioEditorModel, TrimEndAloneSavesWithoutARebuild) {
    Editor e;
    const int composed = e.composer.composed;
    e.model->edit([](StudioProject& p) { p.trimEnd = 20; });
    e.clock.advance(0.59);
    EXPECT_FALSE(e.stored().has_value());
    e.clock.advance(0.02);
    ASSERT_TRUE(e.stored().has_value());
    EXPECT_DOUBLE_EQ(e.stored()->trimEnd, 20);
    EXPECT_EQ(e.composer.composed, composed);

    // A look change does rebuild.
    e.model->edit([](StudioProject& p) { p.style.padding = 0.1; });
    e.clock.advance(0.2);
    EXPECT_EQ(e.composer.composed, composed + 1);
}

TEST(StudioEditorModel, FlushSaveWritesAtOnceAndThePendingSaveNeverRuns) {
    Editor e;
    e.model->edit([](StudioProject& p) { p.style.micVolume = 0.5; });
    e.model->flushSave();
    ASSERT_TRUE(e.stored().has_value());
    EXPECT_DOUBLE_EQ(e.stored()->style.micVolume, 0.5);
    EXPECT_FALSE(e.model->isSavePending());
    // The store's copy is changed behind the model's back; no late save brings the model's back.
    StudioProject other = *e.stored();
    other.style.micVolume = 0.9;
    e.store.save(other);
    e.clock.advance(1);
    EXPECT_DOUBLE_EQ(e.stored()->style.micVolume, 0.9);
}

TEST(StudioEditorModel, ANewZoomMotionReplansKeepsManualZoomsAndItsUndoReplans) {
    Editor e;
    e.model->seek(26);
    e.model->addZoom();
    const QUuid manual = *e.model->selectedZoom();
    e.clock.advance(1);
    const auto autoIDs = [&] {
        QList<QUuid> ids;
        for (const ZoomSegment& z : e.model->project().zooms)
            if (z.isAuto) ids.append(z.id);
        return ids;
    };
    const QList<QUuid> before = autoIDs();
    ASSERT_FALSE(before.isEmpty());
    const int composed = e.composer.composed;

    e.model->edit([](StudioProject& p) { p.style.zoomMotion = ZoomMotion::tight; });
    const QList<QUuid> replanned = autoIDs();
    ASSERT_FALSE(replanned.isEmpty());
    for (const QUuid& id : replanned) EXPECT_FALSE(before.contains(id));
    for (const ZoomSegment& z : e.model->project().zooms) {
        if (z.isAuto) {
            EXPECT_DOUBLE_EQ(z.scale, 2.2);
        }
    }
    EXPECT_NE(e.model->selectedSegment(), nullptr);
    EXPECT_EQ(e.model->selectedSegment()->id, manual);
    EXPECT_EQ(e.model->historyCount(), 2u);  // addZoom, then the preset with its planning
    e.clock.advance(0.2);
    EXPECT_EQ(e.composer.composed, composed + 1);

    e.clock.advance(1);
    e.model->undo();
    EXPECT_EQ(e.model->project().style.zoomMotion, ZoomMotion::balanced);
    const QList<QUuid> again = autoIDs();
    ASSERT_FALSE(again.isEmpty());
    for (const QUuid& id : again) {
        EXPECT_FALSE(before.contains(id));
        EXPECT_FALSE(replanned.contains(id));
    }
    for (const ZoomSegment& z : e.model->project().zooms) {
        if (z.isAuto) {
            EXPECT_DOUBLE_EQ(z.scale, 1.8);
        }
    }
}

TEST(StudioEditorModel, ChangesEvery50msGiveOneExchangeAfterTheLast) {
    Editor e;
    ASSERT_EQ(e.player->installed, 1);
    for (int i = 0; i < 20; ++i) {
        e.model->edit([&](StudioProject& p) { p.style.padding = 0.01 * i; });
        e.clock.advance(0.05);
    }
    EXPECT_EQ(e.player->exchanges, 0);
    e.clock.advance(0.06);  // 0.11 s after the last change
    EXPECT_EQ(e.player->exchanges, 0);
    e.clock.advance(0.02);
    EXPECT_EQ(e.player->exchanges, 1);
    EXPECT_DOUBLE_EQ(e.player->current->project.style.padding, 0.19);
    e.clock.advance(5);
    EXPECT_EQ(e.player->exchanges, 1);
}

TEST(StudioEditorModel, PlaybackStopsBeforeTheTrimEndAndRestartsAtTheTrimStart) {
    Editor e;
    e.model->edit([](StudioProject& p) {
        p.trimStart = 2;
        p.trimEnd = 10;
    });
    e.model->seek(5);
    e.model->togglePlay();
    EXPECT_TRUE(e.model->isPlaying());
    EXPECT_DOUBLE_EQ(e.model->time(), 5);  // inside the range: no jump
    e.player->tick(9.97);
    EXPECT_TRUE(e.model->isPlaying());
    e.player->tick(9.985);
    EXPECT_FALSE(e.model->isPlaying());
    EXPECT_FALSE(e.player->playing);
    EXPECT_DOUBLE_EQ(e.model->time(), 9.985);  // the playhead is not moved back

    e.model->togglePlay();
    EXPECT_DOUBLE_EQ(e.model->time(), 2);
    EXPECT_DOUBLE_EQ(e.player->at, 2);
    EXPECT_TRUE(e.player->playing);

    // Before the range it starts at the trim start too.
    e.model->togglePlay();
    e.model->seek(1);
    e.model->togglePlay();
    EXPECT_DOUBLE_EQ(e.model->time(), 2);
}

TEST(StudioEditorModel, SeekIsClampedToTheVideoNotToTheTrim) {
    struct Case {
        double asked, expected;
    };
    for (const Case c : {Case{-3, 0}, Case{45, 30}, Case{1, 1}, Case{29.5, 29.5}}) {
        Editor e;
        e.model->edit([](StudioProject& p) {
            p.trimStart = 5;
            p.trimEnd = 20;
        });
        e.model->seek(c.asked);
        EXPECT_DOUBLE_EQ(e.model->time(), c.expected) << c.asked;
        EXPECT_DOUBLE_EQ(e.player->at, c.expected) << c.asked;
    }
}

TEST(StudioEditorModel, AddZoomAtThePlayhead) {
    struct Case {
        double duration, time, start, end;
    };
    for (const Case c : {Case{30, 10, 10, 12.5}, Case{30, 29, 28.5, 30}, Case{1, 0.5, 0, 1}, Case{30, -2, 0, 2.5}}) {
        Editor e(makeProject(c.duration, {}));
        // The playhead as the player reported it (a seek would clamp it).
        e.player->tick(c.time);
        e.model->setTab(StudioTab::cut);
        e.model->addZoom();
        const ZoomSegment* z = e.model->selectedSegment();
        ASSERT_NE(z, nullptr);
        EXPECT_DOUBLE_EQ(z->start, c.start) << c.time;
        EXPECT_DOUBLE_EQ(z->end, c.end) << c.time;
        EXPECT_DOUBLE_EQ(z->scale, 1.8);
        EXPECT_FALSE(z->isAuto);
        EXPECT_EQ(e.model->tab(), StudioTab::zoom);
        EXPECT_EQ(e.model->historyCount(), 1u);  // the append and the sort are one step
    }
}

TEST(StudioEditorModel, AnAddedZoomComesAfterOnesWithTheSameStart) {
    Editor e(makeProject(30, {}));
    e.model->seek(10);
    e.model->addZoom();
    const QUuid first = *e.model->selectedZoom();
    e.model->seek(4);
    e.model->addZoom();
    e.model->seek(10);
    e.model->addZoom();
    const QUuid last = *e.model->selectedZoom();
    const auto& zooms = e.model->project().zooms;
    ASSERT_EQ(zooms.size(), 3u);
    EXPECT_DOUBLE_EQ(zooms[0].start, 4);
    EXPECT_EQ(zooms[1].id, first);
    EXPECT_EQ(zooms[2].id, last);
}

TEST(StudioEditorModel, UpdateZoomTimesKeepTheMinimumLength) {
    struct Case {
        std::optional<double> start, end;
        double expectedStart, expectedEnd;
    };
    const Case cases[] = {
        {7.9, std::nullopt, 7.6, 8},  {-2, std::nullopt, 0, 8},   {std::nullopt, 5.1, 5, 5.4},
        {std::nullopt, 45, 5, 30},    {10, 13, 7.6, 13},
    };
    for (const Case& c : cases) {
        Editor e(makeProject(30, {}));
        e.model->seek(5);
        e.model->addZoom();
        const QUuid id = *e.model->selectedZoom();
        e.model->updateZoom(id, std::nullopt, 8.0, std::nullopt);
        e.model->updateZoom(id, c.start, c.end, std::nullopt);
        const ZoomSegment* z = e.model->selectedSegment();
        ASSERT_NE(z, nullptr);
        EXPECT_NEAR(z->start, c.expectedStart, 1e-9);
        EXPECT_NEAR(z->end, c.expectedEnd, 1e-9);
    }
}

TEST(StudioEditorModel, ChangingAnAutomaticZoomMakesItManualAndKeepsItThroughReplanning) {
    Editor e;
    const auto found = std::find_if(e.model->project().zooms.begin(), e.model->project().zooms.end(),
                                    [](const ZoomSegment& z) { return z.isAuto; });
    ASSERT_NE(found, e.model->project().zooms.end());
    const QUuid id = found->id;
    e.model->updateZoom(id, std::nullopt, std::nullopt, 2.5);
    e.model->edit([](StudioProject& p) { p.style.zoomMotion = ZoomMotion::roomy; });
    const auto kept = std::find_if(e.model->project().zooms.begin(), e.model->project().zooms.end(),
                                   [&](const ZoomSegment& z) { return z.id == id; });
    ASSERT_NE(kept, e.model->project().zooms.end());
    EXPECT_FALSE(kept->isAuto);
    EXPECT_DOUBLE_EQ(kept->scale, 2.5);
}

TEST(StudioEditorModel, FollowOffFixesTheFocusAtThePointerOrTheCentre) {
    {
        Editor e;  // samples run x = 0.2 + t/100
        e.model->seek(6);
        e.model->addZoom();
        const QUuid id = *e.model->selectedZoom();
        e.model->updateZoom(id, false, std::nullopt);
        const ZoomSegment* z = e.model->selectedSegment();
        ASSERT_TRUE(z->focus.has_value());
        EXPECT_NEAR(z->focus->x, 0.26, 1e-6);
        EXPECT_NEAR(z->focus->y, 0.6, 1e-6);
        EXPECT_FALSE(z->followsCursor);

        // A focus already there stays.
        e.model->updateZoom(id, true, std::nullopt);
        e.model->updateZoom(id, std::nullopt, std::nullopt, std::nullopt);
        e.model->seek(20);
        e.model->updateZoom(id, false, 1.2);
        EXPECT_NEAR(e.model->selectedSegment()->focus->x, 0.26, 1e-6);
        EXPECT_DOUBLE_EQ(*e.model->selectedSegment()->transition, 1.2);
    }
    {
        Editor e(makeProject(30, {}));
        e.model->addZoom();
        const QUuid id = *e.model->selectedZoom();
        e.model->updateZoom(id, false, std::nullopt);
        EXPECT_EQ(e.model->selectedSegment()->focus, (Point{0.5, 0.5}));
    }
}

TEST(StudioEditorModel, DeletingAGoneZoomClearsTheSelectionAndStillSaves) {
    Editor e(makeProject(30, {}));
    e.model->setSelectedZoom(QUuid::createUuid());
    e.model->deleteSelectedZoom();
    EXPECT_FALSE(e.model->selectedZoom().has_value());
    EXPECT_TRUE(e.model->isSavePending());
    // Nothing selected: nothing happens.
    e.model->flushSave();
    e.model->deleteSelectedZoom();
    EXPECT_FALSE(e.model->isSavePending());
}

TEST(StudioEditorModel, TheSourceSizeArrivesAsAnEditThatUndoTakesBack) {
    StudioProject p = makeProject();
    p.sourceSize.reset();
    Editor e(p);
    ASSERT_TRUE(e.composer.sizeDone);
    e.composer.sizeDone(Size{1920, 1200});
    EXPECT_EQ(e.model->project().sourceSize, (Size{1920, 1200}));
    e.model->undo();
    EXPECT_FALSE(e.model->project().sourceSize.has_value());
}

TEST(StudioEditorModel, TheTrimNeverLeavesTheVideo) {
    Editor e;
    e.model->edit([](StudioProject& p) {
        p.trimStart = -0.4;
        p.trimEnd = 31;
    });
    EXPECT_DOUBLE_EQ(e.model->project().trimStart, 0);
    EXPECT_DOUBLE_EQ(e.model->project().trimEnd, 30);
}

TEST(StudioEditorModel, ACancelledExportChangesNothingButClosesTheSheet) {
    Editor e;
    e.model->setShowsExportSheet(true);
    e.model->exportVideo();
    EXPECT_FALSE(e.model->showsExportSheet());
    EXPECT_FALSE(e.model->exportProgress().has_value());
    EXPECT_FALSE(e.model->exportedFile().has_value());
    EXPECT_FALSE(e.composer.exportDone);
    ASSERT_EQ(e.chooser.asked.size(), 1);
    EXPECT_EQ(e.chooser.asked.front(), QStringLiteral("/videos/Clip.final (horizontal).mp4"));
}

TEST(StudioEditorModel, ADoneExportPostsOneEvent) {
    Editor e;
    e.chooser.answer = QStringLiteral("/out/Clip (horizontal).mp4");
    e.model->edit([](StudioProject& p) { p.style.aspect = StudioAspect::square; });
    e.model->togglePlay();
    e.model->exportVideo();
    EXPECT_FALSE(e.model->isPlaying());
    EXPECT_EQ(e.chooser.asked.front(), QStringLiteral("/videos/Clip.final (quadrado).mp4"));
    ASSERT_TRUE(e.stored().has_value());  // written before the export starts
    EXPECT_EQ(e.stored()->style.aspect, StudioAspect::square);
    EXPECT_EQ(e.model->exportProgress(), 0.0);
    // Edits made meanwhile do not reach the export's copy.
    e.model->edit([](StudioProject& p) { p.style.aspect = StudioAspect::vertical; });
    EXPECT_EQ(e.composer.exported->style.aspect, StudioAspect::square);

    e.composer.exportProgress(0.426);
    EXPECT_EQ(e.model->exportProgress(), 0.426);
    e.composer.exportDone(QStringLiteral("/out/Clip (horizontal).mp4"));
    EXPECT_FALSE(e.model->exportProgress().has_value());
    EXPECT_EQ(e.model->exportedFile(), QStringLiteral("/out/Clip (horizontal).mp4"));
    EXPECT_FALSE(e.model->exportError().has_value());
    ASSERT_EQ(e.activity.history().size(), 1);
    const ActivityEvent& event = e.activity.history().front();
    EXPECT_EQ(event.title, QStringLiteral("Vídeo exportado"));
    EXPECT_EQ(event.detail, QStringLiteral("Clip (horizontal).mp4"));
    EXPECT_EQ(event.symbol, QStringLiteral("film.stack"));
    EXPECT_EQ(event.source, QStringLiteral("studio"));
    EXPECT_EQ(event.style, FeedbackStyle::success);
    EXPECT_EQ(event.fileURLs, (QList<QUrl>{QUrl::fromLocalFile(QStringLiteral("/out/Clip (horizontal).mp4"))}));
}

TEST(StudioEditorModel, AFailedExportKeepsTheMessageAndPostsNothing) {
    Editor e;
    e.chooser.answer = QStringLiteral("/out/x.mp4");
    e.model->exportVideo();
    e.composer.exportDone(std::unexpected(QStringLiteral("Não foi possível gravar o vídeo.")));
    EXPECT_FALSE(e.model->exportProgress().has_value());
    EXPECT_FALSE(e.model->exportedFile().has_value());
    EXPECT_EQ(e.model->exportError(), QStringLiteral("Não foi possível gravar o vídeo."));
    EXPECT_TRUE(e.activity.history().isEmpty());
    e.model->clearExportError();
    EXPECT_FALSE(e.model->exportError().has_value());
}

TEST(StudioEditorModel, AnExportEndingAfterTheEditorClosedTouchesNothing) {
    Editor e;
    e.chooser.answer = QStringLiteral("/out/x.mp4");
    e.model->exportVideo();
    auto done = e.composer.exportDone;
    e.model.reset();
    done(QStringLiteral("/out/x.mp4"));
    EXPECT_TRUE(e.activity.history().isEmpty());
}

TEST(StudioEditorModel, ThumbnailsAndWallpapersArriveAtOnce) {
    Editor e;
    QSignalSpy thumbs(e.model.get(), &StudioEditorModel::thumbnailsChanged);
    e.composer.thumbnailsDone(QList<QImage>(18, QImage(32, 20, QImage::Format_RGB32)));
    EXPECT_EQ(thumbs.count(), 1);
    EXPECT_EQ(e.model->thumbnails().size(), 18);
    e.composer.wallpapersDone({{QStringLiteral("/usr/share/backgrounds/a.png"), QImage(18, 9, QImage::Format_RGB32)}});
    EXPECT_EQ(e.model->wallpapers().size(), 1);
}
