#include "ui/radial/RadialRingBuilder.h"

#include "core/activity/ActivityCenter.h"
#include "core/context/ProfileStore.h"
#include "core/context/Shortcut.h"
#include "core/context/SmartContext.h"
#include "core/files/FileCategory.h"
#include "core/files/JobCenter.h"
#include "core/files/JobProgress.h"
#include "core/files/ShelfStore.h"
#include "core/settings/SettingsStore.h"
#include "platform/Pasteboard.h"
#include "system/audio/AudioService.h"
#include "system/capture/CaptureActions.h"
#include "system/context/ContextService.h"
#include "system/fileprocessing/ArchiveProcessor.h"
#include "system/media/MediaService.h"
#include "ui/context/ContextActions.h"
#include "ui/context/SmartActions.h"
#include "ui/radial/AppsRing.h"
#include "ui/radial/FinderTypeActions.h"
#include "ui/radial/MeetingIcon.h"
#include "ui/radial/RadialCatalog.h"
#include "ui/radial/RadialListing.h"
#include "ui/radial/RadialShare.h"
#include "ui/support/AppCommands.h"

#include <QCursor>
#include <QFileInfo>
#include <QIcon>

#include <cmath>

namespace velto::RadialRingBuilder {

namespace {

using M = KeyCombo::Modifiers;

constexpr std::size_t kLimit = 8;
constexpr std::int64_t kExtractLimit = 21474836480;  // 20 GiB

RadialItem item(const QString& id, const QString& title, const QString& symbol) {
    RadialItem i;
    i.id = id;
    i.title = title;
    i.symbol = symbol;
    return i;
}

RadialRing ring(RadialRingKind kind, const QString& title, const QString& symbol, const QString& label) {
    RadialRing r;
    r.kind = kind;
    r.title = title;
    r.centerSymbol = symbol;
    r.centerLabel = label;
    return r;
}

void post(ActivityCenter& activity, const Clock& clock, const QString& symbol, const QString& title) {
    activity.post(ActivityEvent::make(clock, symbol, title, FeedbackStyle::success, radialFeedSource()),
                  ActivityCenter::Presentation::transientOnly);
}

// Items of the file-manager ring that need files.
void needFiles(RadialItem& i, const Selection& selection) {
    if (selection && !selection->isEmpty()) return;
    i.isEnabled = false;
    i.disabledReason = selection ? radial_texts::selectFiles : radial_texts::readingSelection;
}

RadialItem keystrokeItem(const FinderServices& s, const QString& id, const QString& title, const QString& symbol,
                         const QString& hint, const Shortcut& keys) {
    RadialItem i = item(id, title, symbol);
    i.hint = hint;
    const ToolbarServices* toolbar = s.toolbar;
    i.perform = [toolbar, keys] {
        if (toolbar) RadialCatalog::keystroke(keys, *toolbar);
    };
    return i;
}

RadialItem extractItem(const FinderServices& s, const QString& archive) {
    RadialItem i = item(QStringLiteral("f.extract"), radial_texts::extract, QStringLiteral("archivebox"));
    i.hint = radial_texts::extractHint;
    JobCenter* jobs = &s.files.jobs;
    i.perform = [jobs, archive] {
        jobs->run(radial_texts::extracting, QStringLiteral("archivebox"), radialFeedSource(),
                  [archive](JobProgress& progress) -> JobResult {
                      auto done = ArchiveProcessor::extract(archive, std::nullopt, std::nullopt, kExtractLimit, progress);
                      if (!done) return std::unexpected(JobError::failed(done.error().description()));
                      JobOutcome outcome;
                      outcome.message = radial_texts::extracted;
                      outcome.detail = QFileInfo(*done).fileName();
                      outcome.outputURLs << QUrl::fromLocalFile(*done);
                      return outcome;
                  });
    };
    return i;
}

QString count(qsizetype n, const QString& one, const QString& many) {
    return n == 1 ? one : QString::number(n) + many;
}

}  // namespace

RadialRing finderRing(const FinderServices& s, const Selection& selection, const std::optional<QImage>& icon) {
    const QList<QUrl> files = selection.value_or(QList<QUrl>{});
    const qsizetype n = files.size();
    const ToolbarServices* toolbar = s.toolbar;

    RadialItem copyPath = item(QStringLiteral("f.copyPath"), radial_texts::copyPath, QStringLiteral("doc.on.doc"));
    needFiles(copyPath, selection);
    copyPath.perform = [toolbar, files] {
        if (!toolbar) return;
        QStringList paths;
        for (const QUrl& url : files) paths << url.toLocalFile();
        Pasteboard::Content content;
        content.text = paths.join(QLatin1Char('\n'));
        toolbar->pasteboard.write(content);
        post(toolbar->activity, toolbar->clock, QStringLiteral("doc.on.doc"),
             count(files.size(), radial_texts::pathCopied, radial_texts::pathsCopied));
    };

    RadialItem zip = item(QStringLiteral("f.zip"), radial_texts::compress, QStringLiteral("doc.zipper"));
    needFiles(zip, selection);
    zip.perform = [toolbar] {
        if (toolbar) ContextActions::perform(ContextTool::compressSelection, *toolbar, nullptr);
    };
    if (n == 1 && archiveExtensions().contains(QFileInfo(files.first().toLocalFile()).suffix().toLower()))
        zip = extractItem(s, files.first().toLocalFile());

    RadialItem share = item(QStringLiteral("f.share"), radial_texts::share, QStringLiteral("square.and.arrow.up"));
    needFiles(share, selection);
    Share* sharing = s.share;
    share.perform = [sharing, files] {
        if (sharing) RadialShare::share(*sharing, files, QCursor::pos());
    };

    const Shortcut info(QStringLiteral("i"), M::command);
    RadialItem information = keystrokeItem(s, QStringLiteral("f.info"), radial_texts::information,
                                           QStringLiteral("info.circle"),
                                           radial_texts::withKeys(radial_texts::information, info.display()), info);
    needFiles(information, selection);
    const Shortcut folder(QStringLiteral("n"), M{M::command, M::shift});
    RadialItem newFolder = keystrokeItem(s, QStringLiteral("f.newFolder"), radial_texts::newFolder,
                                         QStringLiteral("folder.badge.plus"),
                                         radial_texts::withKeys(radial_texts::newFolder, folder.display()), folder);
    const Shortcut space(QStringLiteral("space"), M{});
    RadialItem quickLook = keystrokeItem(s, QStringLiteral("f.quickLook"), radial_texts::quickLook,
                                         QStringLiteral("eye"),
                                         radial_texts::withKeys(radial_texts::quickLookHint, space.display()), space);
    needFiles(quickLook, selection);

    RadialItem notch = item(QStringLiteral("f.notch"), radial_texts::shelf, QStringLiteral("tray.and.arrow.down"));
    notch.hint = radial_texts::shelfHint;
    needFiles(notch, selection);
    notch.perform = [toolbar, files] {
        if (!toolbar) return;
        QStringList paths;
        for (const QUrl& url : files) paths << url.toLocalFile();
        toolbar->shelf.addReferences(paths);
        post(toolbar->activity, toolbar->clock, QStringLiteral("tray.and.arrow.down.fill"),
             count(files.size(), radial_texts::keptOnShelf, radial_texts::itemsOnShelf));
    };

    std::vector<RadialItem> items{copyPath, RadialCatalog::convertItem(s.files, files, !selection),
                                  zip,      share,
                                  information, newFolder,
                                  quickLook, notch};

    RadialRing r =
        ring(RadialRingKind::context, radial_texts::fileManager, QStringLiteral("folder"), radial_texts::fileManager);
    r.centerImage = icon;
    if (selection) {
        r.centerDetail = n == 0   ? radial_texts::nothingSelected
                         : n == 1 ? QFileInfo(files.first().toLocalFile()).fileName()
                                  : radial_texts::selectedCount(n);
    }
    if (auto typed = FinderTypeActions::items(files, s.files, items)) {
        r.items = std::move(*typed);
        return r;
    }
    if (n > 0) items[5] = FinderTypeActions::moreActions(files, s.files);
    r.items = std::move(items);
    return r;
}

std::optional<RadialRing> contextRing(const RadialServices& s, const Selection& selection) {
    ContextService& context = s.toolbar.context;
    const std::optional<FrontApp>& front = context.frontApp();
    if (!front) return std::nullopt;
    const QIcon icon = context.icon(front->bundleID);
    const std::optional<QImage> image =
        icon.isNull() ? std::nullopt : std::optional(icon.pixmap(QSize(AppsRing::kIconSize, AppsRing::kIconSize)).toImage());
    if (front->bundleID == RadialCatalog::kFinderID) return finderRing(s.finder(), selection, image);

    const std::optional<SmartContext> smart =
        SmartContext::resolve(s.settings.settings().contextChoices(), front, context.webMeeting(), s.toolbar.profiles);
    if (!smart) return std::nullopt;
    std::vector<RadialItem> items;
    for (const ProfileItem& key : smart->stripItems()) {
        if (items.size() == kLimit) break;
        RadialItem i = item(QStringLiteral("p:") + key.id, key.title, key.symbol);
        const std::optional<QString> keys = key.hint();
        i.hint = keys ? radial_texts::withKeys(key.title, *keys) : key.title;
        const ToolbarServices toolbar = s.toolbar;
        i.perform = [key, toolbar] { SmartActions::perform(key, toolbar, nullptr); };
        items.push_back(std::move(i));
    }
    if (items.empty()) return std::nullopt;

    RadialRing r;
    r.kind = RadialRingKind::context;
    if (const std::optional<WebMeeting>& meeting = context.webMeeting()) {
        r.title = WebMeeting::title(meeting->service);
        r.centerImage = MeetingIcon::image(meeting->service);
        r.centerSymbol = QStringLiteral("video.fill");
        r.logoOnly = true;
    } else {
        r.title = smart->profile.name;
        r.centerImage = image;
        r.centerSymbol = QStringLiteral("app");
        r.centerLabel = front->name;
    }
    r.items = std::move(items);
    return r;
}

RadialRing generalRing(const RadialServices& s, const Selection& selection) {
    RadialRing r = ring(RadialRingKind::general, radial_texts::general, QStringLiteral("circle.hexagongrid.fill"),
                        radial_texts::appName);
    for (const char* id : {"clipboard", "capture", "newNote", "shelf", "convert", "music", "search", "zip"})
        if (auto i = RadialCatalog::item(QString::fromLatin1(id), s, selection)) r.items.push_back(std::move(*i));
    return r;
}

RadialRing appsRing(const RadialServices& s) { return s.apps.build(s.settings.settings().favoriteApps); }

RadialRing musicRing(const RadialServices& s) {
    MediaService* media = &s.media;
    AudioService* audio = &s.audio;
    const QDateTime now = s.files.clock.now();
    const bool hasPlayer = media->player().has_value();
    const float volume = audio->volume();
    const std::optional<double> p = media->currentPosition(now);
    const std::optional<MediaService::Track>& track = media->track();

    const auto keepOpen = [](RadialItem& i) {
        i.keepsOpen = true;
        for (RadialItem& c : i.children) c.keepsOpen = true;
    };
    const auto needsPlayer = [hasPlayer](RadialItem& i) {
        if (hasPlayer) return;
        i.isEnabled = false;
        i.disabledReason = radial_texts::noPlayer;
    };

    RadialItem open = item(QStringLiteral("m.open"),
                           hasPlayer ? radial_texts::openPlayerNamed(media->player()->name) : radial_texts::openPlayer,
                           QStringLiteral("music.note.list"));
    open.perform = [media] { media->openPlayer(); };

    RadialItem volumeItem = item(QStringLiteral("m.volume"), radial_texts::volume, QStringLiteral("speaker.wave.2.fill"));
    volumeItem.hint = radial_texts::volumeHint(int(std::floor(double(volume) * 100)));
    RadialItem down = item(QStringLiteral("m.volDown"), radial_texts::quieter, QStringLiteral("speaker.wave.1.fill"));
    down.hint = down.title;
    down.perform = [audio] { audio->step(false, false); };
    RadialItem up = item(QStringLiteral("m.volUp"), radial_texts::louder, QStringLiteral("speaker.wave.3.fill"));
    up.hint = up.title;
    up.perform = [audio] { audio->step(true, false); };
    volumeItem.children = {down, up};
    keepOpen(volumeItem);

    RadialItem next = item(QStringLiteral("m.next"), radial_texts::next, QStringLiteral("forward.end.fill"));
    next.perform = [media] { media->nextTrack(); };
    needsPlayer(next);
    keepOpen(next);
    const bool playing = media->isPlaying();
    RadialItem play = item(QStringLiteral("m.play"), playing ? radial_texts::pause : radial_texts::play,
                           playing ? QStringLiteral("pause.fill") : QStringLiteral("play.fill"));
    play.perform = [media] { media->playPause(); };
    needsPlayer(play);
    keepOpen(play);
    RadialItem previous = item(QStringLiteral("m.prev"), radial_texts::previous, QStringLiteral("backward.end.fill"));
    previous.perform = [media] { media->previousTrack(); };
    needsPlayer(previous);
    keepOpen(previous);

    RadialItem time = item(QStringLiteral("m.time"), radial_texts::timeJump, QStringLiteral("gobackward.15"));
    time.hint = radial_texts::timeHint;
    if (p && track && track->duration) {
        const double at = *p;
        RadialItem back = item(QStringLiteral("m.back"), radial_texts::back15, QStringLiteral("gobackward.15"));
        back.hint = radial_texts::back15Hint;
        back.perform = [media, at] { media->seek(std::max(0.0, at - 15)); };
        RadialItem forward = item(QStringLiteral("m.fwd"), radial_texts::forward15, QStringLiteral("goforward.15"));
        forward.hint = radial_texts::forward15Hint;
        forward.perform = [media, at] { media->seek(at + 15); };
        time.children = {back, forward};
    } else {
        time.isEnabled = false;
        time.disabledReason = hasPlayer ? radial_texts::noPlayerTime : radial_texts::noPlayer;
    }
    keepOpen(time);

    const QString label = track ? track->title : radial_texts::nothingPlaying;
    const QString detail = track ? track->artist : hasPlayer ? QString() : radial_texts::playerHint;
    const QImage& artwork = media->artwork();

    MediaInfo info;
    info.title = label;
    info.artist = detail;
    if (!artwork.isNull()) info.artwork = artwork;
    info.position = p;
    info.duration = track ? track->duration : std::nullopt;
    info.readAt = now;
    info.isPlaying = playing;
    info.volume = volume;
    info.hasPlayer = hasPlayer;

    RadialRing r = ring(RadialRingKind::music, radial_texts::music, QStringLiteral("music.note"), label);
    if (!artwork.isNull()) r.centerImage = artwork;
    r.centerDetail = detail;
    r.style = RadialRing::Style::music;
    r.items = {open,
               RadialItem::placeholder(QStringLiteral("m.empty1")),
               volumeItem,
               next,
               play,
               previous,
               time,
               RadialItem::placeholder(QStringLiteral("m.empty7"))};
    r.media = info;
    return r;
}

RadialRing capturesRing(const RadialServices& s) {
    RadialRing r = ring(RadialRingKind::captures, radial_texts::captures, QStringLiteral("camera.viewfinder"),
                        radial_texts::captures);
    CaptureActions* captures = s.toolbar.captures;
    const auto shot = [captures](ScreenshotMode mode) {
        return [captures, mode] {
            if (captures) captures->screenshot(mode, [] {});
        };
    };
    const ToolbarServices toolbar = s.toolbar;
    const auto tool = [toolbar](ContextTool t) { return [toolbar, t] { ContextActions::perform(t, toolbar, nullptr); }; };
    RadialItem region = item(QStringLiteral("c.region"), radial_texts::region, QStringLiteral("rectangle.dashed"));
    region.perform = shot(ScreenshotMode::region);
    RadialItem window = item(QStringLiteral("c.window"), radial_texts::window, QStringLiteral("macwindow"));
    window.perform = shot(ScreenshotMode::window);
    RadialItem screen = item(QStringLiteral("c.screen"), radial_texts::wholeScreen, QStringLiteral("display"));
    screen.perform = shot(ScreenshotMode::screen);
    RadialItem record = item(QStringLiteral("c.record"), radial_texts::record, QStringLiteral("record.circle"));
    record.perform = tool(ContextTool::recordScreen);
    RadialItem color = item(QStringLiteral("c.color"), radial_texts::colourPicker, QStringLiteral("eyedropper"));
    color.perform = tool(ContextTool::colorPicker);
    RadialItem open = item(QStringLiteral("c.open"), radial_texts::captures, QStringLiteral("photo.on.rectangle"));
    AppCommands* commands = &s.toolbar.commands;
    open.perform = [commands] { commands->openModule(QStringLiteral("captures")); };
    r.items = {region, window, screen, record, color, open};
    return r;
}

std::optional<RadialRing> favoritesRing(const RadialServices& s, const Selection& selection) {
    const AppSettings& settings = s.settings.settings();
    std::vector<RadialItem> items;
    for (const QString& id : settings.radialFavorites) {
        if (items.size() == kLimit) break;
        if (auto i = RadialCatalog::item(id, s, selection)) items.push_back(std::move(*i));
    }
    if (items.empty()) return std::nullopt;
    const QString name = settings.radialFavoritesName.isEmpty() ? radial_texts::myRing : settings.radialFavoritesName;
    RadialRing r = ring(RadialRingKind::favorites, name, QStringLiteral("star.fill"), name);
    r.centerDetail = radial_texts::actionCount(qsizetype(items.size()));
    r.items = std::move(items);
    return r;
}

std::vector<RadialRing> rings(const RadialServices& s, const Selection& selection) {
    std::vector<RadialRing> out;
    for (RadialRingKind kind : s.settings.settings().radialRings) {
        switch (kind) {
        case RadialRingKind::context:
            if (auto r = contextRing(s, selection)) out.push_back(std::move(*r));
            break;
        case RadialRingKind::general: out.push_back(generalRing(s, selection)); break;
        case RadialRingKind::apps: out.push_back(appsRing(s)); break;
        case RadialRingKind::music: out.push_back(musicRing(s)); break;
        case RadialRingKind::captures: out.push_back(capturesRing(s)); break;
        case RadialRingKind::favorites:
            if (auto r = favoritesRing(s, selection)) out.push_back(std::move(*r));
            break;
        }
    }
    if (out.empty()) out.push_back(generalRing(s, selection));
    return out;
}

}  // namespace velto::RadialRingBuilder
