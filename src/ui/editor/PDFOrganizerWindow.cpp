#include "ui/editor/PDFOrganizerWindow.h"

#include "core/activity/ActivityCenter.h"
#include "ui/editor/EditorWindowPlacement.h"
#include "system/fileprocessing/PDFProcessor.h"

#include <QEvent>
#include <QFileInfo>
#include <QPointer>
#include <QVBoxLayout>

namespace velto::PDFOrganizerWindow {

namespace {

QList<QPointer<QWidget>>& open_() {
    static QList<QPointer<QWidget>> list;
    return list;
}

// The window leaves the list as it closes.
class OrganizerWindow : public QWidget {
public:
    OrganizerWindow() : QWidget(nullptr, Qt::Window) { setAttribute(Qt::WA_DeleteOnClose); }
    ~OrganizerWindow() override { open_().removeAll(QPointer<QWidget>(this)); }
};

}  // namespace

QWidget* open(const QString& path, ActivityCenter& activity, Clock& clock, SettingsStore& settings,
              DesktopPreferences& desktop) {
    auto document = PDFProcessor::open(path);
    if (!document) {
        // Without the document module, that is why; otherwise the file is the likely cause.
        const auto* module = document.error().as<ModuleUnavailable>();
        activity.post(ActivityEvent::make(clock, QStringLiteral("exclamationmark.triangle.fill"),
                                          QStringLiteral("Não foi possível abrir o PDF"), FeedbackStyle::error,
                                          QStringLiteral("pdf"),
                                          module ? module->description()
                                                 : QStringLiteral("Ele pode estar protegido por senha.")));
        return nullptr;
    }
    auto* window = new OrganizerWindow;
    window->setWindowTitle(QStringLiteral("Reorganizar — ") + QFileInfo(path).fileName());
    window->setMinimumSize(640, 480);
    auto* view = new PDFOrganizerView(path, std::move(*document), activity, clock, settings, desktop);
    QObject::connect(view, &PDFOrganizerView::closeRequested, window, &QWidget::close);
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view);
    open_().append(window);
    editor_window::present(window, QSize(860, 620));
    return window;
}

QList<QWidget*> windows() {
    QList<QWidget*> out;
    for (const QPointer<QWidget>& w : open_())
        if (w) out.append(w);
    return out;
}

}  // namespace velto::PDFOrganizerWindow
