#include "ui/radial/RadialCatalog.h"

#include "core/clipboard/ClipboardStore.h"
#include "core/context/Shortcut.h"
#include "core/files/FileCategory.h"
#include "core/files/JobCenter.h"
#include "core/files/JobProgress.h"
#include "system/capture/CaptureActions.h"
#include "system/clipboard/ClipboardMonitor.h"
#include "system/context/KeystrokeSender.h"
#include "system/fileprocessing/ImageCodecs.h"
#include "system/fileprocessing/ImageFormat.h"
#include "system/fileprocessing/ImageJobOptions.h"
#include "system/fileprocessing/ImageProcessor.h"
#include "system/tools/ToolOutcomes.h"
#include "system/media/MediaService.h"
#include "ui/context/ContextActions.h"
#include "ui/context/SmartActions.h"
#include "ui/radial/RadialListing.h"
#include "ui/radial/SystemItems.h"
#include "ui/support/AppCommands.h"

#include <QFileInfo>
#include <QPointer>
#include <QSet>

namespace velto::RadialCatalog {

namespace {

using Selection = std::optional<QList<QUrl>>;

RadialItem fromEntry(const Entry& e) {
    RadialItem item;
    item.id = e.id;
    item.title = e.title;
    item.symbol = e.symbol;
    return item;
}

const Entry* entry(const QString& id) {
    for (const Entry& e : entries())
        if (e.id == id) return &e;
    return nullptr;
}

RadialItem child(const QString& id, const QString& title, const QString& symbol, std::function<void()> perform) {
    RadialItem item;
    item.id = id;
    item.title = title;
    item.symbol = symbol;
    item.perform = std::move(perform);
    return item;
}

std::function<void()> screenshot(const ToolbarServices& services, ScreenshotMode mode) {
    CaptureActions* captures = services.captures;
    return [captures, mode] {
        // The menu closes by itself, so the capture dismisses nothing.
        if (captures) captures->screenshot(mode, [] {});
    };
}

std::function<void()> tool(const ToolbarServices& services, ContextTool tool) {
    return [services, tool] { ContextActions::perform(tool, services, nullptr); };
}

std::function<void()> module(const ToolbarServices& services, const QString& id) {
    AppCommands* commands = &services.commands;
    return [commands, id] { commands->openModule(id); };
}

RadialItem captureItem(const RadialServices& s) {
    RadialItem item = fromEntry(*entry(QStringLiteral("capture")));
    item.hint = radial_texts::captureHint;
    item.perform = screenshot(s.toolbar, ScreenshotMode::region);
    item.children = {child(QStringLiteral("capture.region"), radial_texts::region, QStringLiteral("rectangle.dashed"),
                           screenshot(s.toolbar, ScreenshotMode::region)),
                     child(QStringLiteral("capture.window"), radial_texts::window, QStringLiteral("macwindow"),
                           screenshot(s.toolbar, ScreenshotMode::window)),
                     child(QStringLiteral("capture.screen"), radial_texts::wholeScreen, QStringLiteral("display"),
                           screenshot(s.toolbar, ScreenshotMode::screen)),
                     child(QStringLiteral("capture.record"), radial_texts::record, QStringLiteral("record.circle"),
                           tool(s.toolbar, ContextTool::recordScreen))};
    return item;
}

RadialItem musicItem(const RadialServices& s) {
    RadialItem item = fromEntry(*entry(QStringLiteral("music")));
    MediaService* media = &s.media;
    const auto& track = media->track();
    item.hint = track ? radial_texts::trackHint(track->title, track->artist) : radial_texts::music;
    if (!media->player()) {
        item.hint = radial_texts::openPlayer;
        item.perform = [media] { media->openPlayer(); };
        return item;
    }
    const bool playing = media->isPlaying();
    item.perform = [media] { media->playPause(); };
    item.children = {
        child(QStringLiteral("music.prev"), radial_texts::previous, QStringLiteral("backward.fill"),
              [media] { media->previousTrack(); }),
        child(QStringLiteral("music.play"), playing ? radial_texts::pause : radial_texts::play,
              playing ? QStringLiteral("pause.fill") : QStringLiteral("play.fill"), [media] { media->playPause(); }),
        child(QStringLiteral("music.next"), radial_texts::next, QStringLiteral("forward.fill"),
              [media] { media->nextTrack(); }),
    };
    return item;
}

RadialItem copyLastItem(const RadialServices& s) {
    RadialItem item = fromEntry(*entry(QStringLiteral("copyLast")));
    item.hint = radial_texts::copyLastHint;
    if (s.clipboard.items().size() <= 1) {
        item.isEnabled = false;
        item.disabledReason = radial_texts::historyEmpty;
        return item;
    }
    ClipboardStore* store = &s.clipboard;
    ClipboardMonitor* monitor = &s.clipboardMonitor;
    item.perform = [store, monitor] {
        // The history may have shrunk since the ring was built.
        if (store->items().size() > 1) monitor->copy(store->items().at(1));
    };
    return item;
}

QString fileName(const QUrl& url) { return QFileInfo(url.toLocalFile()).fileName(); }

bool isImage(const QUrl& url) { return fileCategory(url.toLocalFile(), false) == FileCategory::image; }

// The conversion of `images` to `format`, as a job beside the sources.
std::function<void()> convertJob(const RadialFileServices& s, const QList<QUrl>& images, ImageFormat format) {
    JobCenter* jobs = &s.jobs;
    QStringList paths;
    for (const QUrl& url : images) paths << url.toLocalFile();
    return [jobs, paths, format] {
        const QString title = velto::title(format);
        jobs->run(radial_texts::convertingTo(title), QStringLiteral("arrow.triangle.2.circlepath"),
                  radialFeedSource(), [paths, format, title](JobProgress& progress) -> JobResult {
                      ImageJobOptions options;
                      options.format = format;
                      options.quality = 0.9;
                      auto written = ImageProcessor::process(paths, options, progress);
                      if (!written) return std::unexpected(written.error().toJobError());
                      JobOutcome outcome;
                      const QStringList& paths = written->paths;
                      if (paths.size() == 1) {
                          outcome.message = radial_texts::imageConvertedTo(title);
                          outcome.detail = QFileInfo(paths.first()).fileName();
                      } else {
                          outcome.message = radial_texts::imagesConvertedTo(paths.size(), title);
                      }
                      for (const QString& path : paths) outcome.outputURLs << QUrl::fromLocalFile(path);
                      ToolOutcomes::noteFirstFrames(outcome, written->firstFrameOnly);
                      ToolOutcomes::noteMetadataLost(outcome, written->metadataLost);
                      return outcome;
                  });
    };
}

RadialItem systemGroup(const RadialServices& s, const Selection& selection) {
    RadialItem group = fromEntry(*entry(QStringLiteral("systemGroup")));
    group.title = radial_texts::systemGroup;
    group.hint = radial_texts::systemGroup;
    for (const char* id : {"darkMode", "dockAutoHide", "desktopIcons", "inputSource", "hideOthers"})
        if (auto item = RadialCatalog::item(QString::fromLatin1(id), s, selection)) group.children.push_back(*item);
    return group;
}

}  // namespace

const std::vector<Entry>& entries() {
    static const std::vector<Entry> list{
        {"clipboard", "Clipboard", "doc.on.clipboard", "Clipboard"},
        {"copyLast", "Copiar o anterior", "arrow.uturn.backward.circle", "Clipboard"},
        {"capture", "Captura", "camera.viewfinder", "Capturas"},
        {"captureRegion", "Capturar região", "rectangle.dashed", "Capturas"},
        {"record", "Gravar tela", "record.circle", "Capturas"},
        {"colorPicker", "Conta-gotas", "eyedropper", "Capturas"},
        {"newNote", "Nova nota", "square.and.pencil", "Notas"},
        {"notes", "Notas", "note.text", "Notas"},
        {"shelf", "Arquivos", "tray.full", "Arquivos"},
        {"convert", "Converter", "arrow.triangle.2.circlepath", "Arquivos"},
        {"zip", "Compactar seleção", "doc.zipper", "Arquivos"},
        {"pomodoro", "Foco (Pomodoro)", "timer", "Timers"},
        {"timers", "Timers", "stopwatch", "Timers"},
        {"music", "Música", "music.note", "Música"},
        {"playPause", "Tocar/pausar", "playpause.fill", "Música"},
        {"nextTrack", "Próxima música", "forward.fill", "Música"},
        {"search", "Busca", "magnifyingglass", "Sistema"},
        {"darkMode", "Modo escuro", "circle.lefthalf.filled", "Sistema"},
        {"dockAutoHide", "Ocultar o Dock", "dock.rectangle", "Sistema"},
        {"desktopIcons", "Ícones da Mesa", "menubar.dock.rectangle", "Sistema"},
        {"inputSource", "Idioma do teclado", "globe", "Sistema"},
        {"hideOthers", "Ocultar outros apps", "eye.slash", "Sistema"},
        {"systemGroup", "Sistema (grupo)", "switch.2", "Grupos"},
        {"captureGroup", "Captura (grupo)", "camera.viewfinder", "Grupos"},
        {"musicGroup", "Música (grupo)", "music.note", "Grupos"},
        {"calendar", "Agenda", "calendar", "Sistema"},
        {"nextMeeting", "Próxima reunião", "video", "Sistema"},
    };
    return list;
}

std::optional<RadialItem> item(const QString& id, const RadialServices& s, const Selection& selection) {
    const Entry* e = entry(id);
    if (!e) return std::nullopt;
    // The desktop's toggles, layouts and windows read their state as they are built.
    if (auto system = s.system.item(id)) return system;

    RadialItem item = fromEntry(*e);
    const ToolbarServices& t = s.toolbar;
    if (id == QLatin1String("clipboard")) {
        item.hint = radial_texts::clipboardHint;
        item.perform = module(t, QStringLiteral("clipboard"));
    } else if (id == QLatin1String("copyLast")) {
        return copyLastItem(s);
    } else if (id == QLatin1String("capture")) {
        return captureItem(s);
    } else if (id == QLatin1String("captureRegion")) {
        item.perform = screenshot(t, ScreenshotMode::region);
    } else if (id == QLatin1String("record")) {
        item.perform = tool(t, ContextTool::recordScreen);
    } else if (id == QLatin1String("colorPicker")) {
        item.hint = radial_texts::colourPickerHint;
        item.perform = tool(t, ContextTool::colorPicker);
    } else if (id == QLatin1String("newNote")) {
        item.hint = radial_texts::newNoteHint;
        item.perform = tool(t, ContextTool::newNote);
    } else if (id == QLatin1String("notes")) {
        item.perform = module(t, QStringLiteral("notes"));
    } else if (id == QLatin1String("shelf")) {
        item.hint = radial_texts::shelfItemHint;
        item.perform = module(t, QStringLiteral("shelf"));
    } else if (id == QLatin1String("convert")) {
        const std::optional<FrontApp>& front = t.context.frontApp();
        const bool loading = !selection && front && front->bundleID == kFinderID;
        return convertItem(s.files, selection.value_or(QList<QUrl>{}), loading);
    } else if (id == QLatin1String("zip")) {
        if (selection.value_or(QList<QUrl>{}).isEmpty()) {
            item.isEnabled = false;
            item.disabledReason = radial_texts::selectFiles;
        }
        item.perform = tool(t, ContextTool::compressSelection);
    } else if (id == QLatin1String("pomodoro")) {
        item.hint = radial_texts::pomodoroHint;
        item.perform = tool(t, ContextTool::timer);
    } else if (id == QLatin1String("timers")) {
        item.perform = module(t, QStringLiteral("timers"));
    } else if (id == QLatin1String("music") || id == QLatin1String("musicGroup")) {
        return musicItem(s);
    } else if (id == QLatin1String("playPause")) {
        MediaService* media = &s.media;
        item.perform = [media] { media->playPause(); };
    } else if (id == QLatin1String("nextTrack")) {
        MediaService* media = &s.media;
        item.perform = [media] { media->nextTrack(); };
    } else if (id == QLatin1String("search")) {
        item.hint = radial_texts::searchHint;
        AppCommands* commands = &t.commands;
        item.perform = [commands] { commands->openSearch(); };
    } else if (id == QLatin1String("calendar")) {
        item.perform = module(t, QStringLiteral("calendar"));
    } else if (id == QLatin1String("nextMeeting")) {
        item.hint = radial_texts::nextMeetingHint;
        item.perform = tool(t, ContextTool::nextMeeting);
    } else if (id == QLatin1String("systemGroup")) {
        return systemGroup(s, selection);
    } else if (id == QLatin1String("captureGroup")) {
        RadialItem capture = captureItem(s);
        capture.title = radial_texts::capture;
        return capture;
    }
    return item;
}

RadialItem convertItem(const RadialFileServices& s, const QList<QUrl>& selection, bool loading) {
    RadialItem item;
    item.id = QStringLiteral("convert");
    item.title = radial_texts::convert;
    item.symbol = QStringLiteral("arrow.triangle.2.circlepath");
    const bool allImages = !selection.isEmpty() && std::all_of(selection.begin(), selection.end(), isImage);
    if (!allImages) {
        item.isEnabled = false;
        item.disabledReason = loading               ? radial_texts::readingSelection
                              : selection.isEmpty() ? radial_texts::selectImages
                                                    : radial_texts::convertOnlyImages;
        return item;
    }
    QSet<QString> extensions;
    for (const QUrl& url : selection) extensions.insert(QFileInfo(url.toLocalFile()).suffix().toLower());
    const qsizetype n = selection.size();
    item.hint = n == 1 ? radial_texts::convertHint(fileName(selection.first())) : radial_texts::convertImagesHint(n);
    const QList<ImageFormat> writable = ImageFormats::writable();
    const auto module = ImageCodecs::loaded();
    for (ImageFormat format : allImageFormats) {
        // The image module's formats stay when it cannot be had, greyed, saying why.
        const bool missing = !module && ImageFormats::byModule(format);
        if (!writable.contains(format) && !missing) continue;
        // Converting a lone format to itself would only copy the files.
        if (extensions.size() == 1 && *extensions.begin() == fileExtension(format)) continue;
        const QString title = velto::title(format);
        RadialItem c;
        c.id = QStringLiteral("convert.") + rawValue(format);
        c.title = title;
        c.badge = title;
        c.hint = n == 1 ? radial_texts::convertTo(title) : radial_texts::convertImagesTo(n, title);
        if (missing) {
            c.isEnabled = false;
            c.disabledReason = module.error().description();
        } else {
            c.perform = convertJob(s, selection, format);
        }
        item.children.push_back(std::move(c));
    }
    return item;
}

void keystroke(const Shortcut& shortcut, const ToolbarServices& services) {
    const std::optional<FrontApp>& front = services.context.frontApp();
    if (!front) return;
    ToolbarServices kept = services;
    services.keystrokes.send(shortcut, front->pid, [kept](std::expected<void, KeystrokeSender::Failure> done) {
        if (!done) SmartActions::report(done.error().description(), kept);
    });
}

}  // namespace velto::RadialCatalog
