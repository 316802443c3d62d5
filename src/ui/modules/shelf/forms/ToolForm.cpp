#include "ui/modules/shelf/forms/ToolForm.h"

#include "core/files/FileLooks.h"
#include "ui/kit/HoverButton.h"
#include "ui/kit/Stack.h"
#include "ui/kit/SymbolView.h"
#include "ui/kit/Text.h"
#include "ui/modules/shelf/TrayDrop.h"
#include "ui/modules/shelf/TrayTools.h"
#include "ui/modules/shelf/forms/ArchiveListView.h"
#include "ui/modules/shelf/forms/BatchRenameForm.h"
#include "ui/modules/shelf/forms/CompressPDFForm.h"
#include "ui/modules/shelf/forms/ExtractForm.h"
#include "ui/modules/shelf/forms/ExtractPagesForm.h"
#include "ui/modules/shelf/forms/FormControls.h"
#include "ui/modules/shelf/forms/ImageToolForm.h"
#include "ui/modules/shelf/forms/MergePDFForm.h"
#include "ui/modules/shelf/forms/OCRToolForm.h"
#include "ui/modules/shelf/forms/PDFConvertForm.h"
#include "ui/modules/shelf/forms/PDFInfoView.h"
#include "ui/modules/shelf/forms/RenameForm.h"
#include "ui/modules/shelf/forms/SimpleToolForm.h"
#include "ui/modules/shelf/forms/SplitPDFForm.h"
#include "ui/modules/shelf/forms/VideoForm.h"
#include "ui/modules/shelf/forms/ZipForm.h"

#include <QPainter>
#include <QShowEvent>
#include <QVBoxLayout>

namespace velto {

namespace {

// The notice's plain "Voltar": its title alone, brighter under the pointer.
class PlainButton : public kit::HoverButton {
public:
    PlainButton(const QString& title, std::function<void()> action) : HoverButton(std::move(action)), m_title(title) {
        setAccessibleName(title);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override {
        const QFontMetricsF fm(kit::systemFont(11.5, kit::Weight::medium));
        return QSize(int(std::ceil(fm.horizontalAdvance(m_title))) + 8, 22);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const kit::NotchPalette& pal = kit::paletteOf(this);
        p.setFont(kit::systemFont(11.5, kit::Weight::medium));
        p.setPen(isHovering() ? pal.primary : pal.secondary);
        p.drawText(rect(), Qt::AlignCenter, m_title);
    }

private:
    QString m_title;
};

// As far as the file looks know, which never wait for a file.
bool exists(const QString& path) { return FileLooks::shared().look(path).mayExist(); }

}  // namespace

ToolForms::ToolForms(ToolRun run, TrayDesktop& desktop, ActivityCenter& activity, Clock& clock, Workspace& trash,
                     Pasteboard& pasteboard, TextRecognizer* recognizer, NotesStore* notes, AppCommands& application)
    : m_run(run),
      m_desktop(desktop),
      m_activity(activity),
      m_clock(clock),
      m_trash(trash),
      m_pasteboard(pasteboard),
      m_recognizer(recognizer),
      m_notes(notes),
      m_application(application) {}

QWidget* ToolForms::make(const TrayToolForm& request) const {
    return new ToolForm(request.tool, *this, ToolModel{m_run, m_desktop, request.commands}, request.targets,
                        request.back);
}

ToolForm::ToolForm(SmartTool tool, const ToolForms& forms, ToolModel model, std::optional<QList<QUrl>> targets,
                   std::function<void()> back, QWidget* parent)
    : ToolForm(ToolFormListing::formKind(tool), forms, std::move(model), std::move(targets), std::move(back), parent) {}

ToolForm::ToolForm(std::optional<ToolFormKind> kind, const ToolForms& forms, ToolModel model,
                   std::optional<QList<QUrl>> targets, std::function<void()> back, QWidget* parent)
    : QWidget(parent),
      m_kind(kind),
      m_forms(forms),
      m_model(std::move(model)),
      m_targets(std::move(targets)),
      m_back(std::move(back)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    rebuild();
}

void ToolForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!event->spontaneous()) rebuild();
}

void ToolForm::rebuild() {
    const QList<DroppedItem> dropped = m_model.drop ? m_model.drop->droppedItems() : QList<DroppedItem>();
    const QList<QUrl> urls = ToolFormListing::gather(m_targets, dropped, exists);
    // The same files keep the form and its choices.
    if (m_built && urls == m_urls) return;
    m_built = true;
    m_urls = urls;
    if (m_form) {
        layout()->removeWidget(m_form);
        m_form->deleteLater();
        m_form = nullptr;
    }
    if (m_notice) {
        layout()->removeWidget(m_notice);
        m_notice->deleteLater();
        m_notice = nullptr;
    }
    if (!m_kind) return;  // a tool the tray carries out: nothing to show, files or not
    if (ToolFormListing::showsMissingNotice(false, m_urls)) {
        m_notice = makeNotice();
        layout()->addWidget(m_notice);
        return;
    }
    m_form = m_forms.makeForm(*m_kind, ToolContext{m_model, m_urls});
    layout()->addWidget(m_form);
}

QWidget* ToolForm::makeNotice() {
    auto* symbol = new kit::SymbolView(form_texts::missingSymbol, 20);
    symbol->setRole(kit::PaletteRole::secondary);
    auto* title = formText(form_texts::missingTitle, 12, kit::Weight::semibold, kit::PaletteRole::primary);
    auto* back = new PlainButton(form_texts::back, [this] {
        if (m_back) m_back();
    });
    return kit::container(
        kit::Stack::vertical(6).spring().add(symbol, Qt::AlignHCenter).add(title, Qt::AlignHCenter).add(back, Qt::AlignHCenter).spring());
}

QWidget* ToolForms::makeForm(ToolFormKind kind, const ToolContext& context) const {
    switch (kind) {
    case ToolFormKind::convertImage: return new ImageToolForm(context, ImageFormMode::convert);
    case ToolFormKind::resizeImage: return new ImageToolForm(context, ImageFormMode::resize);
    case ToolFormKind::compressImage: return new ImageToolForm(context, ImageFormMode::compress);
    case ToolFormKind::imagesToPDF: return SimpleToolForm::imagesToPDF(context);
    case ToolFormKind::ocr:
        return new OCRToolForm(context, m_recognizer, m_notes, m_pasteboard, m_activity, m_clock);
    case ToolFormKind::compressPDF: return new CompressPDFForm(context);
    case ToolFormKind::mergePDF: return new MergePDFForm(context);
    case ToolFormKind::splitPDF: return new SplitPDFForm(context);
    case ToolFormKind::extractPages: return new ExtractPagesForm(context);
    case ToolFormKind::pdfInfo:
        return new PDFInfoView(context.urls.isEmpty() ? std::nullopt : std::optional<QUrl>(context.urls.constFirst()));
    case ToolFormKind::convertPDF: return new PDFConvertForm(context, m_recognizer);
    case ToolFormKind::documentToPDF: return SimpleToolForm::documentToPDF(context);
    case ToolFormKind::extract: return new ExtractForm(context, m_trash, m_application);
    case ToolFormKind::listArchive:
        return new ArchiveListView(context.urls.isEmpty() ? std::nullopt : std::optional<QUrl>(context.urls.constFirst()));
    case ToolFormKind::convertVideo: return new VideoForm(context);
    case ToolFormKind::zip: return new ZipForm(context);
    case ToolFormKind::rename: return new RenameForm(context, m_activity, m_clock);
    case ToolFormKind::batchRename: return new BatchRenameForm(context, m_clock);
    case ToolFormKind::organize: return SimpleToolForm::organize(context);
    }
    return new QWidget;
}

}  // namespace velto
