#include "ui/editor/AnnotationEditorWindow.h"

#include "core/activity/ActivityCenter.h"
#include "core/support/WorkerPools.h"
#include "ui/editor/EditorWindowPlacement.h"

#include <QApplication>
#include <QFileInfo>
#include <QPointer>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

namespace velto::AnnotationEditorWindow {

namespace {

QList<QPointer<QWidget>>& open_() {
    static QList<QPointer<QWidget>> list;
    return list;
}

// Owns the document; leaves the list as it closes.
class EditorWindow : public QWidget {
public:
    EditorWindow(const QString& path, QImage image) : QWidget(nullptr, Qt::Window), document(path, std::move(image)) {
        setAttribute(Qt::WA_DeleteOnClose);
        setWindowTitle(QStringLiteral("Editar — ") + QFileInfo(path).fileName());
    }
    ~EditorWindow() override { open_().removeAll(QPointer<QWidget>(this)); }

    // Shows `view` of the document and closes when it asks to.
    void showView(AnnotationEditorView* view) {
        connect(view, &AnnotationEditorView::closeRequested, this, &QWidget::close);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(view);
        open_().append(this);
        editor_window::present(this, QSize(980, 700));
    }

    AnnotationDocument document;
};

}  // namespace

void open(const QString& path, ActivityCenter& activity, CaptureStore& captures, Pasteboard& pasteboard, Clock& clock,
          SettingsStore& settings, DesktopPreferences& desktop) {
    QObject* context = qApp;
    QtConcurrent::run(WorkerPools::files(), [path] { return AnnotationDocument::read(path); })
        .then(context, [path, &activity, &captures, &pasteboard, &clock, &settings,
                        &desktop](const std::optional<QImage>& image) {
            if (!image) {
                activity.post(ActivityEvent::make(clock, QStringLiteral("exclamationmark.triangle.fill"),
                                                  QStringLiteral("Não foi possível abrir a imagem"),
                                                  FeedbackStyle::error, QStringLiteral("editor")));
                return;
            }
            auto* window = new EditorWindow(path, *image);
            window->showView(new AnnotationEditorView(window->document, activity, captures, pasteboard, clock, settings,
                                                      desktop));
        });
}

QList<QWidget*> windows() {
    QList<QWidget*> out;
    for (const QPointer<QWidget>& w : open_())
        if (w) out.append(w);
    return out;
}

}  // namespace velto::AnnotationEditorWindow
