#include "ui/modules/shelf/forms/MergePDFForm.h"

#include "system/tools/ToolJobs.h"
#include "ui/kit/NotchIconButton.h"
#include "ui/kit/Stack.h"
#include "ui/kit/Text.h"
#include "ui/modules/shelf/forms/FormControls.h"
#include "ui/modules/shelf/forms/RunBar.h"
#include "ui/modules/shelf/forms/ToolFormListing.h"
#include "ui/modules/shelf/forms/ToolFormStack.h"

#include <QFileInfo>
#include <QScrollArea>
#include <QShowEvent>
#include <QVBoxLayout>

namespace velto {

namespace {

// A scroll area whose height is its content's, as the stack measures it.
class FittingScrollArea : public QScrollArea {
public:
    QSize sizeHint() const override {
        const QWidget* w = widget();
        return w ? QSize(w->sizeHint().width(), w->sizeHint().height()) : QSize();
    }
    QSize minimumSizeHint() const override { return QSize(0, 0); }
};

}  // namespace

MergePDFForm::MergePDFForm(ToolContext context, QWidget* parent) : QWidget(parent), m_context(std::move(context)) {
    auto* heading = formText(form_texts::mergeOrder, 11, kit::Weight::regular, kit::PaletteRole::secondary);
    m_scroll = new FittingScrollArea;
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setWidgetResizable(true);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_scroll->setStyleSheet(QStringLiteral("background: transparent;"));
    m_rows = new QWidget;
    m_rows->setAttribute(Qt::WA_TranslucentBackground);
    new QVBoxLayout(m_rows);
    m_rows->layout()->setContentsMargins(0, 0, 0, 0);
    m_rows->layout()->setSpacing(2);
    m_scroll->setWidget(m_rows);

    auto* stack = new ToolFormStack(4);
    stack->addWidget(heading);
    stack->addWidget(m_scroll);
    m_runBar = new RunBar(kit::Binding<std::optional<QString>>::to(m_destination), m_context,
                          ToolFormListing::mergeRunTitle(0), true, false, false, [this] { run(); });
    stack->addWidget(m_runBar);
    setLayout(stack);
    if (m_order.isEmpty()) m_order = m_context.urls;
    rebuildRows();
}

void MergePDFForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!event->spontaneous() && m_order.isEmpty()) {
        m_order = m_context.urls;
        rebuildRows();
    }
}

void MergePDFForm::move(qsizetype index, int offset) {
    const QList<QUrl> before = m_order;
    ToolFormListing::move(m_order, index, offset);
    if (m_order != before) rebuildRows();
}

void MergePDFForm::rebuildRows() {
    auto* column = static_cast<QVBoxLayout*>(m_rows->layout());
    // A row's own button may be what asked: the rows leave the list now and go once it returns.
    for (QWidget* w : m_rowWidgets) {
        column->removeWidget(w);
        w->hide();
        w->deleteLater();
    }
    m_rowWidgets.clear();
    for (qsizetype i = 0; i < m_order.size(); ++i) {
        auto* position = formText(QString::number(i + 1) + QLatin1Char('.'), 11, kit::Weight::semibold,
                                  kit::PaletteRole::tertiary);
        position->setFont(kit::systemFont(11, kit::Weight::semibold, kit::Design::monospaced));
        auto* name = formText(QFileInfo(m_order[i].toLocalFile()).fileName(), 11.5, kit::Weight::regular,
                              kit::PaletteRole::primary);
        auto* up = new kit::NotchIconButton(QStringLiteral("chevron.up"), form_texts::moveUp, 18, [this, i] { move(i, -1); });
        auto* down = new kit::NotchIconButton(QStringLiteral("chevron.down"), form_texts::moveDown, 18,
                                              [this, i] { move(i, +1); });
        up->setEnabled(i > 0);
        down->setEnabled(i + 1 < m_order.size());
        up->setObjectName(QStringLiteral("up"));
        down->setObjectName(QStringLiteral("down"));
        name->setObjectName(QStringLiteral("name"));
        position->setObjectName(QStringLiteral("position"));
        auto* row = kit::container(kit::Stack::horizontal(6).add(position).add(name).stretch(name).add(up).add(down));
        column->addWidget(row);
        m_rowWidgets.append(row);
    }
    m_runBar->setTitle(ToolFormListing::mergeRunTitle(m_order.size()));
    m_rows->adjustSize();
    m_scroll->updateGeometry();
    if (layout()) layout()->invalidate();
}

QStringList MergePDFForm::rowTexts() const {
    QStringList out;
    for (QWidget* row : m_rowWidgets) {
        out.append(row->findChild<kit::Text*>(QStringLiteral("position"))->text() + QLatin1Char(' ') +
                   row->findChild<kit::Text*>(QStringLiteral("name"))->text());
    }
    return out;
}

kit::NotchIconButton* MergePDFForm::upButton(qsizetype row) const {
    return m_rowWidgets.value(row) ? m_rowWidgets[row]->findChild<kit::NotchIconButton*>(QStringLiteral("up")) : nullptr;
}

kit::NotchIconButton* MergePDFForm::downButton(qsizetype row) const {
    return m_rowWidgets.value(row) ? m_rowWidgets[row]->findChild<kit::NotchIconButton*>(QStringLiteral("down")) : nullptr;
}

void MergePDFForm::run() {
    QStringList order;
    for (const QUrl& url : m_order) order.append(url.toLocalFile());
    runJob(m_context.model, QStringLiteral("Combinando PDFs"), QStringLiteral("doc.on.doc"),
           [order, destination = m_destination](JobProgress& progress) {
               return ToolJobs::merge(order, destination, progress);
           });
}

}  // namespace velto
