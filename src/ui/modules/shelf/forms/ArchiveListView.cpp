#include "ui/modules/shelf/forms/ArchiveListView.h"

#include "core/support/Clock.h"
#include "core/support/WorkerPools.h"
#include "system/storage/StorageUsage.h"
#include "ui/kit/Stack.h"
#include "ui/kit/SymbolView.h"
#include "ui/kit/Text.h"
#include "ui/modules/shelf/forms/FormControls.h"
#include "ui/modules/shelf/forms/ToolFormListing.h"

#include <QScrollArea>
#include <QShowEvent>
#include <QVBoxLayout>
#include <QtConcurrent>

namespace velto {

ArchiveListView::ArchiveListView(std::optional<QUrl> url, QWidget* parent) : QWidget(parent), m_url(std::move(url)) {
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(4);
    m_column->addWidget(new FormSpinner, 0, Qt::AlignLeft | Qt::AlignTop);
    m_column->addStretch();
    connect(&m_watcher, &QFutureWatcher<std::expected<QList<ArchiveEntry>, ArchiveError>>::finished, this,
            [this] { show(m_watcher.result()); });
}

// A listing still running is cancelled; its result is dropped with the watcher.
ArchiveListView::~ArchiveListView() {
    if (m_listing) m_listing->requestCancel();
}

void ArchiveListView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!event->spontaneous()) load();
}

void ArchiveListView::load() {
    if (m_started || !m_url) return;
    m_started = true;
    m_listing = std::make_shared<JobProgress>(Clock::system(), [](auto, auto) {});
    m_watcher.setFuture(QtConcurrent::run(WorkerPools::files(), [path = m_url->toLocalFile(), listing = m_listing] {
        return ArchiveProcessor::list(path, std::nullopt, listing.get());
    }));
}

void ArchiveListView::clear() {
    while (QLayoutItem* item = m_column->takeAt(0)) {
        if (QWidget* w = item->widget()) w->deleteLater();
        delete item;
    }
}

QString ArchiveListView::header() const { return m_entries ? ToolFormListing::listingHeader(*m_entries) : QString(); }

void ArchiveListView::show(std::expected<QList<ArchiveEntry>, ArchiveError> listing) {
    m_started = true;
    clear();
    if (!listing) {
        m_error = listing.error().description();
        m_column->addWidget(formText(*m_error, 12, kit::Weight::regular, kit::StatusTone::error, true));
        m_column->addStretch();
        Q_EMIT loaded();
        return;
    }
    m_entries = std::move(*listing);
    m_column->addWidget(formText(header(), 11, kit::Weight::semibold, kit::PaletteRole::secondary));

    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    scroll->setStyleSheet(QStringLiteral("background: transparent;"));
    auto* rows = new QWidget;
    rows->setAttribute(Qt::WA_TranslucentBackground);
    auto* list = new QVBoxLayout(rows);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(1);
    m_rowCount = 0;
    for (const ArchiveEntry& e : *m_entries) {
        if (m_rowCount == ToolFormListing::kListedEntries) break;
        auto* symbol = new kit::SymbolView(e.isDirectory ? QStringLiteral("folder") : QStringLiteral("doc"), 10);
        symbol->setRole(kit::PaletteRole::tertiary);
        auto* path = new MiddleElidedText(e.path, 11, kit::PaletteRole::primary);
        path->setToolTip(e.path);
        auto row = kit::Stack::horizontal(6).add(symbol).add(path).stretch(path);
        if (!e.isDirectory) {
            auto* size = formText(StorageInspector::format(e.size), 10.5, kit::Weight::regular, kit::PaletteRole::tertiary);
            size->setFont(kit::systemFont(10.5, kit::Weight::regular, kit::Design::monospaced));
            row.add(size);
        }
        list->addWidget(kit::container(row));
        ++m_rowCount;
    }
    list->addStretch();
    scroll->setWidget(rows);
    m_column->addWidget(scroll, 1);
    Q_EMIT loaded();
}

}  // namespace velto
