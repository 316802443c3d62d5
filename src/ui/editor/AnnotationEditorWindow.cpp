#include "ui/editor/AnnotationEditorWindow.h"

#include "core/activity/ActivityCenter.h"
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
    }
    ~EditorWindow() override { open_().removeAll(QPointer<QWidget>(this)); }
    AnnotationDocument document;
};

void show(const QString& path, QImage image, const AnnotationEditorServices& services) {
    auto* window = new EditorWindow(path, std::move(image));
    window->setWindowTitle(QStringLiteral("Editar — ") + QFileInfo(path).fileName());
    QPointer<QWidget> weak(window);
    auto* view = new AnnotationEditorView(window->document, services, [weak] {
        if (weak) weak->close();
    });
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view);
    open_().append(window);
    editor_window::present(window, QSize(980, 700));
}

}  // namespace

void open(const QString& path, const AnnotationEditorServices& services) {
    QObject* context = qApp;
    QtConcurrent::run([path] { return AnnotationDocument::read(path); })
        .then(context, [path, services](const std::optional<QImage>& image) {
            if (!image) {
                if (services.activity && services.clock)
                    services.activity->post(ActivityEvent::make(
                        *services.clock, QStringLiteral("exclamationmark.triangle.fill"),
                        QStringLiteral("Não foi possível abrir a imagem"), FeedbackStyle::error, QStringLiteral("editor")));
                return;
            }
            show(path, *image, services);
        });
}

QList<QWidget*> windows() {
    QList<QWidget*> out;
    for (const QPointer<QWidget>& w : open_())
        if (w) out.append(w);
    return out;
}

}  // namespace velto::AnnotationEditorWindow
