#include "ui/studio/StudioEditorWindow.h"

#include "core/logging/Log.h"
#include "core/settings/SettingsStore.h"
#include "core/studio/StudioStore.h"
#include "core/support/Clock.h"
#include "platform/DesktopPreferences.h"
#include "ui/kit/NotchPalette.h"
#include "ui/studio/StudioEditorModel.h"
#include "ui/studio/StudioEditorView.h"
#include "ui/studio/StudioListing.h"
#include "ui/studio/StudioMediaPorts.h"
#include "ui/studio/StudioWidgets.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QSet>
#include <QVBoxLayout>

#include <map>

namespace velto::StudioEditorWindow {

namespace {

class EditorWindow;

std::map<QUuid, QPointer<EditorWindow>>& registry() {
    static std::map<QUuid, QPointer<EditorWindow>> open;
    return open;
}

// Videos whose length is being read for a new project.
QSet<QString>& loading() {
    static QSet<QString> paths;
    return paths;
}

class EditorWindow : public QWidget {
public:
    EditorWindow(const StudioProject& project, const StudioEditorSources& sources)
        : QWidget(nullptr, Qt::Window), m_id(project.id), m_settings(sources.settings), m_desktop(sources.desktop),
          m_chooser(this) {
        setAttribute(Qt::WA_DeleteOnClose);
        setWindowTitle(studio_listing::windowTitle(project.videoPath));
        setMinimumSize(980, 640);
        applyScheme();
        StudioEditorModel::Ports ports;
        ports.studio = &sources.studio;
        ports.activity = &sources.activity;
        ports.clock = &sources.clock;
        ports.composer = &sources.composer;
        ports.player = sources.players.makePlayer();
        ports.chooser = &m_chooser;
        m_model = std::make_unique<StudioEditorModel>(project, std::move(ports));
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        m_view = new StudioEditorView(*m_model, &sources.workspace);
        layout->addWidget(m_view);
    }

    ~EditorWindow() override {
        auto& open = registry();
        if (auto found = open.find(m_id); found != open.end() && (!found->second || found->second == this))
            open.erase(found);
        // The view goes before the model it shows.
        delete m_view;
        m_view = nullptr;
    }

    StudioEditorModel& model() { return *m_model; }

    // Stops the preview and writes the project at once, also when a save is still waiting.
    void finish() {
        m_model->stopPlayer();
        m_model->flushSave();
    }

protected:
    void closeEvent(QCloseEvent* event) override {
        finish();
        registry().erase(m_id);
        QWidget::closeEvent(event);
    }

    void changeEvent(QEvent* event) override {
        if (event->type() == QEvent::ActivationChange) applyScheme();
        QWidget::changeEvent(event);
    }

private:
    void applyScheme() {
        // The theme setting and the desktop's scheme may have changed while the window was away.
        const bool dark =
            kit::colorScheme(m_settings.settings().theme, m_desktop.colorScheme()) == ColorScheme::dark;
        if (m_dark && *m_dark == dark) return;
        m_dark = dark;
        setPalette(studio_colours::palette(dark, QApplication::palette()));
    }

    QUuid m_id;
    SettingsStore& m_settings;
    DesktopPreferences& m_desktop;
    std::optional<bool> m_dark;
    DialogExportChooser m_chooser;
    std::unique_ptr<StudioEditorModel> m_model;
    StudioEditorView* m_view = nullptr;
};

void present(QWidget* window) {
    window->raise();
    window->activateWindow();
}

}  // namespace

QWidget* open(const StudioProject& project, const StudioEditorSources& sources) {
    auto& open = registry();
    if (auto found = open.find(project.id); found != open.end() && found->second) {
        // The open editor keeps its own state.
        EditorWindow* window = found->second;
        if (window->isMinimized()) window->showNormal();
        present(window);
        return window;
    }
    auto* window = new EditorWindow(project, sources);
    open[project.id] = window;
    const QSize size(1240, 800);
    window->resize(size);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        window->move(screen->availableGeometry().center() - QPoint(size.width() / 2, size.height() / 2));
    window->show();
    present(window);
    return window;
}

void open(const QString& videoPath, const StudioEditorSources& sources) {
    if (auto stored = sources.studio.project(videoPath)) {
        open(*stored, sources);
        return;
    }
    // A second request while the length is read waits for the first one's window.
    if (loading().contains(videoPath)) return;
    loading().insert(videoPath);
    sources.composer.duration(videoPath, [videoPath, sources](std::optional<double> seconds) {
        loading().remove(videoPath);
        if (auto stored = sources.studio.project(videoPath)) {
            open(*stored, sources);
            return;
        }
        StudioProject project(QUuid::createUuid(), videoPath, seconds.value_or(0), CursorTrack{}, StudioStyle(),
                              sources.clock.now());
        sources.studio.save(project);
        open(project, sources);
    });
}

QList<QWidget*> windows() {
    QList<QWidget*> out;
    for (const auto& [id, window] : registry())
        if (window) out.append(window);
    return out;
}

QWidget* window(const QUuid& projectID) {
    const auto found = registry().find(projectID);
    return found == registry().end() ? nullptr : found->second.data();
}

StudioEditorModel* model(QWidget* window) {
    if (auto* editor = dynamic_cast<EditorWindow*>(window)) return &editor->model();
    return nullptr;
}

void flushAll() {
    for (const auto& [id, window] : registry())
        if (window) window->model().flushSave();
}

}  // namespace velto::StudioEditorWindow
