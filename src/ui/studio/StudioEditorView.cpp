#include "ui/studio/StudioEditorView.h"

#include "platform/Workspace.h"
#include "ui/kit/NotchPalette.h"
#include "ui/kit/StatusTone.h"
#include "ui/kit/SymbolCatalog.h"
#include "ui/studio/StudioEditorModel.h"
#include "ui/studio/StudioPanels.h"
#include "ui/studio/StudioWidgets.h"
#include "ui/studio/TimelineTracks.h"

#include <QApplication>
#include <QDialog>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <cmath>

namespace velto {

namespace {

QFrame* divider(Qt::Orientation orientation) {
    auto* line = new QFrame;
    line->setFrameShape(orientation == Qt::Horizontal ? QFrame::HLine : QFrame::VLine);
    line->setFrameShadow(QFrame::Plain);
    line->setForegroundRole(QPalette::Mid);
    return line;
}

// A rail button: the tab's symbol over its title in a 64 × 56 cell, tinted when selected.
class TabButton : public QToolButton {
public:
    TabButton(StudioTab tab) : m_tab(tab) {
        setFixedSize(64, 56);
        setCheckable(true);
        setFocusPolicy(Qt::NoFocus);
        setText(studio_listing::tabTitle(tab));
        setAccessibleName(studio_listing::tabTitle(tab));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor accent = palette().color(QPalette::Highlight);
        const QColor ink = isChecked() ? accent : studio_colours::secondary(palette());
        if (isChecked()) {
            QColor fill = accent;
            fill.setAlphaF(0.14);
            QPainterPath shape;
            shape.addRoundedRect(QRectF(rect()), 10, 10);
            painter.fillPath(shape, fill);
        }
        const double extent = kit::symbolExtent(18);
        const double top = (height() - extent - 4 - 14) / 2;
        kit::drawSymbol(painter, QRectF((width() - extent) / 2, top, extent, extent), studio_listing::tabSymbol(m_tab), 18,
                        ink);
        QFont f = font();
        f.setPixelSize(11);
        f.setWeight(QFont::Medium);
        painter.setFont(f);
        painter.setPen(ink);
        painter.drawText(QRectF(0, top + extent + 4, width(), 14), Qt::AlignHCenter | Qt::AlignTop, text());
    }

private:
    StudioTab m_tab;
};

QToolButton* plainSymbolButton(const QString& name, double points, const QString& title, const QColor& colour) {
    auto* button = new QToolButton;
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setIcon(symbolIcon(name, points, colour));
    const int side = int(std::ceil(kit::symbolExtent(points)));
    button->setIconSize(QSize(side, side));
    button->setAccessibleName(title);
    button->setToolTip(title);
    return button;
}

void makeProminent(QPushButton* button) {
    QPalette p = button->palette();
    p.setColor(QPalette::Button, p.color(QPalette::Highlight));
    p.setColor(QPalette::ButtonText, p.color(QPalette::HighlightedText));
    button->setPalette(p);
    button->setAutoFillBackground(false);
    QFont f = button->font();
    f.setWeight(QFont::DemiBold);
    button->setFont(f);
}

// The area around the preview, with the preview's shadow.
class PreviewArea : public QWidget {
public:
    using QWidget::QWidget;
    QRectF frameRect;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), studio_colours::underPage(palette()));
        if (frameRect.isEmpty()) return;
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        // A soft shadow, black at 0.2, 4 points lower, spread over some 12 points.
        for (int i = 12; i >= 1; i -= 2) {
            QPainterPath shape;
            shape.addRoundedRect(frameRect.translated(0, 4).adjusted(-i / 2.0, -i / 2.0, i / 2.0, i / 2.0), 8 + i / 2.0,
                                 8 + i / 2.0);
            painter.fillPath(shape, kit::black(0.2 / 6));
        }
    }
};

}  // namespace

StudioPreviewSurface::StudioPreviewSurface(StudioEditorModel& model, QWidget* parent)
    : QWidget(parent), m_model(model) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAccessibleName(studio_texts::previewName);
    connect(&m_model, &StudioEditorModel::frameChanged, this, qOverload<>(&QWidget::update));
}

// The player draws at the surface's own size in device pixels, not at the export's.
void StudioPreviewSurface::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_model.player().setViewSize((QSizeF(size()) * devicePixelRatioF()).toSize());
}

void StudioPreviewSurface::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.fillRect(rect(), studio_colours::underPage(palette()));
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 8, 8);
    painter.setClipPath(shape);
    painter.fillRect(rect(), Qt::black);
    const QImage& frame = m_model.frame();
    if (frame.isNull()) return;
    // Letterboxed: the frame keeps its own ratio, black around it.
    const QSizeF fitted = QSizeF(frame.size()).scaled(QSizeF(size()), Qt::KeepAspectRatio);
    painter.drawImage(QRectF(QPointF((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted), frame);
}

StudioEditorView::StudioEditorView(StudioEditorModel& model, Workspace* workspace, QWidget* parent)
    : QWidget(parent), m_model(model), m_workspace(workspace) {
    setMinimumSize(980, 640);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    auto* main = new QHBoxLayout;
    main->setSpacing(0);
    main->addWidget(makeTabRail());
    main->addWidget(divider(Qt::Vertical));

    auto* scroll = new QScrollArea;
    // The inspector keeps its 300-point column beside the scroll bar, which an overlay indicator
    // would not take from it: the cards' titles and the four wallpapers a row fit it.
    scroll->setFixedWidth(300 + scroll->verticalScrollBar()->sizeHint().width());
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_inspector = new StudioInspector(m_model);
    scroll->setWidget(m_inspector);
    scroll->setBackgroundRole(QPalette::Window);
    main->addWidget(scroll);
    main->addWidget(divider(Qt::Vertical));

    auto* previewColumn = new QVBoxLayout;
    previewColumn->setSpacing(0);
    previewColumn->addWidget(makeTopBar());
    auto* area = new PreviewArea;
    m_previewArea = area;
    m_previewArea->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_previewArea->installEventFilter(this);
    m_preview = new StudioPreviewSurface(m_model, m_previewArea);
    previewColumn->addWidget(m_previewArea, 1);
    main->addLayout(previewColumn, 1);
    root->addLayout(main, 1);
    root->addWidget(divider(Qt::Horizontal));
    root->addWidget(makeTimelinePanel());

    connect(&m_model, &StudioEditorModel::projectChanged, this, [this] {
        placePreview();
        syncTopBar();
        syncTimelineHeader();
    });
    connect(&m_model, &StudioEditorModel::exportChanged, this, [this] { syncTopBar(); });
    connect(&m_model, &StudioEditorModel::tabChanged, this, [this] {
        for (QToolButton* b : m_tabButtons) {
            const QSignalBlocker blocker(b);
            b->setChecked(b->property("tab").toInt() == int(m_model.tab()));
        }
    });
    connect(&m_model, &StudioEditorModel::selectionChanged, this, [this] { syncTimelineHeader(); });
    connect(&m_model, &StudioEditorModel::timeChanged, this, [this] { syncTimelineHeader(); });
    connect(&m_model, &StudioEditorModel::playingChanged, this, [this] { syncTimelineHeader(); });
    connect(&m_model, &StudioEditorModel::showsExportSheetChanged, this,
            [this] { showExportSheet(m_model.showsExportSheet()); });
    qApp->installEventFilter(this);
    syncTopBar();
    syncTimelineHeader();
}

StudioEditorView::~StudioEditorView() { qApp->removeEventFilter(this); }

QWidget* StudioEditorView::makeTabRail() {
    auto* rail = new QWidget;
    rail->setFixedWidth(80);
    rail->setAutoFillBackground(true);
    rail->setBackgroundRole(QPalette::Base);
    auto* column = new QVBoxLayout(rail);
    column->setContentsMargins(8, 40, 8, 0);
    column->setSpacing(6);
    for (StudioTab tab : allStudioTabs) {
        auto* button = new TabButton(tab);
        button->setProperty("tab", int(tab));
        button->setChecked(tab == m_model.tab());
        // Toggled rather than clicked: a screen reader's action toggles the button without a click.
        connect(button, &QToolButton::toggled, this, [this, button, tab](bool on) {
            if (!on) {
                const QSignalBlocker blocker(button);
                button->setChecked(true);
                return;
            }
            m_model.setTab(tab);
        });
        m_tabButtons.append(button);
        column->addWidget(button);
    }
    column->addStretch(1);
    return rail;
}

QWidget* StudioEditorView::makeTopBar() {
    auto* bar = new QWidget;
    bar->setFixedHeight(60);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(16, 8, 16, 0);
    row->setSpacing(12);
    const QColor ink = palette().color(QPalette::WindowText);
    m_undo = plainSymbolButton(QStringLiteral("arrow.uturn.backward"), 14, studio_texts::undoHelp, ink);
    m_redo = plainSymbolButton(QStringLiteral("arrow.uturn.forward"), 14, studio_texts::redoHelp, ink);
    m_undo->setAccessibleName(QStringLiteral("Desfazer"));
    m_redo->setAccessibleName(QStringLiteral("Refazer"));
    connect(m_undo, &QToolButton::clicked, this, [this] { m_model.undo(); });
    connect(m_redo, &QToolButton::clicked, this, [this] { m_model.redo(); });
    auto* history = new QHBoxLayout;
    history->setSpacing(2);
    history->addWidget(m_undo);
    history->addWidget(m_redo);
    row->addLayout(history);
    row->addStretch(1);
    QStringList aspects;
    for (StudioAspect a : allStudioAspects) aspects.append(studioAspect::title(a));
    m_aspect = new StudioSegmented(studio_texts::aspectLabel, aspects, [this](int i) {
        m_model.edit([i](StudioProject& p) { p.style.aspect = allStudioAspects[std::size_t(i)]; });
    });
    m_aspect->setFixedWidth(300);
    row->addWidget(m_aspect);
    row->addStretch(1);
    m_progress = new QProgressBar;
    m_progress->setFixedWidth(120);
    m_progress->setRange(0, 1000);
    m_progress->setTextVisible(false);
    m_progress->setAccessibleName(studio_texts::exportSheetTitle);
    row->addWidget(m_progress);
    m_percent = secondaryLabel(QString(), 12);
    row->addWidget(m_percent);
    m_showVideo = new QPushButton(studio_texts::showVideo);
    m_showVideo->setFlat(true);
    kit::setStatusTone(m_showVideo, kit::StatusTone::success, [button = m_showVideo](const QColor& green) {
        button->setIcon(symbolIcon(QStringLiteral("checkmark.circle.fill"), 13, green));
    });
    m_showVideo->setAccessibleName(studio_texts::showVideo);
    m_showVideo->setFocusPolicy(Qt::NoFocus);
    connect(m_showVideo, &QPushButton::clicked, this, [this] {
        if (m_workspace && m_model.exportedFile()) m_workspace->reveal({QUrl::fromLocalFile(*m_model.exportedFile())});
    });
    row->addWidget(m_showVideo);
    m_export = new QPushButton(studio_texts::exportButton);
    m_export->setIcon(symbolIcon(QStringLiteral("square.and.arrow.up"), 13, Qt::white));
    m_export->setAccessibleName(studio_texts::exportButton);
    m_export->setFocusPolicy(Qt::NoFocus);
    makeProminent(m_export);
    connect(m_export, &QPushButton::clicked, this, [this] { m_model.setShowsExportSheet(true); });
    row->addWidget(m_export);
    return bar;
}

QWidget* StudioEditorView::makeTimelinePanel() {
    auto* panel = new QWidget;
    panel->setFixedHeight(176);
    panel->setAutoFillBackground(true);
    panel->setBackgroundRole(QPalette::Window);
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 10, 0, 10);
    column->setSpacing(8);
    auto* header = new QHBoxLayout;
    header->setContentsMargins(16, 0, 16, 0);
    header->setSpacing(14);
    const QColor ink = palette().color(QPalette::ButtonText);
    auto* add = new QPushButton(studio_texts::zoomButton);
    add->setIcon(symbolIcon(QStringLiteral("plus.magnifyingglass"), 12, ink));
    add->setAccessibleName(studio_texts::zoomButton);
    add->setFocusPolicy(Qt::NoFocus);
    connect(add, &QPushButton::clicked, this, [this] { m_model.addZoom(); });
    header->addWidget(add);
    m_deleteZoom = new QPushButton(studio_texts::deleteButton);
    kit::setStatusTone(m_deleteZoom, kit::StatusTone::error, [button = m_deleteZoom](const QColor& red) {
        button->setIcon(symbolIcon(QStringLiteral("trash"), 12, red));
    });
    m_deleteZoom->setAccessibleName(studio_texts::deleteButton);
    m_deleteZoom->setFocusPolicy(Qt::NoFocus);
    connect(m_deleteZoom, &QPushButton::clicked, this, [this] { m_model.deleteSelectedZoom(); });
    header->addWidget(m_deleteZoom);
    header->addStretch(1);
    auto* back = plainSymbolButton(QStringLiteral("backward.end.fill"), 14, studio_texts::toStart, ink);
    connect(back, &QToolButton::clicked, this, [this] { m_model.seek(m_model.project().trimStart); });
    header->addWidget(back);
    m_play = plainSymbolButton(QStringLiteral("play.circle.fill"), 30, studio_texts::playPause, ink);
    connect(m_play, &QToolButton::clicked, this, [this] { m_model.togglePlay(); });
    header->addWidget(m_play);
    auto* forward = plainSymbolButton(QStringLiteral("forward.end.fill"), 14, studio_texts::toEnd, ink);
    connect(forward, &QToolButton::clicked, this, [this] { m_model.seek(m_model.project().trimEnd); });
    header->addWidget(forward);
    m_clock = new QLabel;
    QFont f = m_clock->font();
    f.setPixelSize(13);
    f.setWeight(QFont::Medium);
    m_clock->setFont(f);
    header->addWidget(m_clock);
    header->addStretch(1);
    auto* balance = new QWidget;
    balance->setFixedSize(150, 1);
    header->addWidget(balance);
    column->addLayout(header);
    m_tracks = new TimelineTracks(m_model);
    m_tracks->setToolTip(studio_texts::zoomTrackHelp);
    auto* tracksRow = new QHBoxLayout;
    tracksRow->setContentsMargins(16, 0, 16, 0);
    tracksRow->addWidget(m_tracks);
    column->addLayout(tracksRow);
    return panel;
}

void StudioEditorView::syncTopBar() {
    m_undo->setEnabled(m_model.canUndo());
    m_redo->setEnabled(m_model.canRedo());
    int aspect = 0;
    for (std::size_t i = 0; i < allStudioAspects.size(); ++i)
        if (allStudioAspects[i] == m_model.project().style.aspect) aspect = int(i);
    m_aspect->setCurrent(aspect);
    const auto& progress = m_model.exportProgress();
    m_progress->setVisible(progress.has_value());
    m_percent->setVisible(progress.has_value());
    if (progress) {
        m_progress->setValue(int(std::clamp(*progress, 0.0, 1.0) * 1000));
        m_percent->setText(studio_listing::percent(*progress));
    }
    m_showVideo->setVisible(!progress && m_model.exportedFile().has_value());
    m_export->setEnabled(!progress.has_value());

    if (m_model.exportError() && !m_alert) {
        auto* alert = new QMessageBox(QMessageBox::Warning, studio_texts::exportFailedTitle, *m_model.exportError(),
                                      QMessageBox::Ok, window());
        alert->setPalette(window()->palette());
        alert->setText(studio_texts::exportFailedTitle);
        alert->setInformativeText(*m_model.exportError());
        // The window manager writes the title in its bar beside its buttons: however short the
        // message, the alert is wide enough for the whole title there.
        if (auto* grid = qobject_cast<QGridLayout*>(alert->layout())) {
            QFont bold = alert->font();
            bold.setBold(true);
            const QFontMetrics metrics(bold);
            const int titleBar = metrics.horizontalAdvance(studio_texts::exportFailedTitle) + 4 * (metrics.height() + 8) + 24;
            grid->addItem(new QSpacerItem(titleBar, 0, QSizePolicy::Minimum, QSizePolicy::Minimum), grid->rowCount(), 0, 1,
                          grid->columnCount());
        }
        alert->setWindowModality(Qt::WindowModal);
        alert->setAttribute(Qt::WA_DeleteOnClose);
        // However it is dismissed, the error goes and the alert does not come back by itself.
        connect(alert, &QMessageBox::finished, this, [this] { m_model.clearExportError(); });
        m_alert = alert;
        alert->open();
    }
}

void StudioEditorView::syncTimelineHeader() {
    m_deleteZoom->setEnabled(m_model.selectedZoom().has_value());
    const QString name = m_model.isPlaying() ? QStringLiteral("pause.circle.fill") : QStringLiteral("play.circle.fill");
    m_play->setIcon(symbolIcon(name, 30, palette().color(QPalette::ButtonText)));
    m_clock->setText(studio_listing::playheadText(m_model.time(), m_model.project().duration));
}

void StudioEditorView::placePreview() {
    if (!m_previewArea || !m_preview) return;
    const Size canvas = m_model.project().canvas(1);
    const QRectF inset = QRectF(m_previewArea->rect()).adjusted(20, 20, -20, -20);
    QRectF frame;
    if (canvas.width > 0 && canvas.height > 0 && !inset.isEmpty()) {
        const QSizeF fitted = QSizeF(canvas.width, canvas.height).scaled(inset.size(), Qt::KeepAspectRatio);
        frame = QRectF(inset.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted);
    }
    static_cast<PreviewArea*>(m_previewArea)->frameRect = frame;
    m_preview->setGeometry(frame.toAlignedRect());
    m_previewArea->update();
}

void StudioEditorView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placePreview();
}

bool StudioEditorView::handleKey(int key, Qt::KeyboardModifiers modifiers) {
    const Qt::KeyboardModifiers mods = modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (key == Qt::Key_Space && mods == Qt::NoModifier) m_model.togglePlay();
    else if ((key == Qt::Key_Backspace || key == Qt::Key_Delete) && mods == Qt::NoModifier) m_model.deleteSelectedZoom();
    else if (key == Qt::Key_Z && mods == Qt::ControlModifier) m_model.undo();
    else if (key == Qt::Key_Z && mods == (Qt::ControlModifier | Qt::ShiftModifier)) m_model.redo();
    else if (key == Qt::Key_Left && mods == Qt::NoModifier) m_model.seek(m_model.time() - 1.0 / 30);
    else if (key == Qt::Key_Right && mods == Qt::NoModifier) m_model.seek(m_model.time() + 1.0 / 30);
    else if (key == Qt::Key_Left && mods == Qt::ShiftModifier) m_model.seek(m_model.time() - 1);
    else if (key == Qt::Key_Right && mods == Qt::ShiftModifier) m_model.seek(m_model.time() + 1);
    // The desktop's way to close a document window.
    else if (key == Qt::Key_W && mods == Qt::ControlModifier) window()->close();
    else return false;
    return true;
}

bool StudioEditorView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_previewArea && event->type() == QEvent::Resize) placePreview();
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) {
        auto* widget = qobject_cast<QWidget*>(watched);
        // Like key equivalents, the editor's keys win over the focused control of its window.
        if (widget && widget->window() == window()) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (event->type() == QEvent::ShortcutOverride) {
                return false;
            }
            if (handleKey(key->key(), key->modifiers())) return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void StudioEditorView::showExportSheet(bool shown) {
    if (!shown) {
        if (m_sheet) m_sheet->close();
        return;
    }
    if (m_sheet) return;
    auto* sheet = new QDialog(window());
    // A window of its own does not inherit the editor's palette: it takes the editor's scheme here.
    sheet->setPalette(window()->palette());
    sheet->setWindowTitle(studio_texts::exportSheetTitle);
    sheet->setWindowModality(Qt::WindowModal);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->setFixedWidth(460);
    auto* column = new QVBoxLayout(sheet);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(18);
    auto* title = new QLabel(studio_texts::exportSheetTitle);
    QFont tf = title->font();
    tf.setPixelSize(17);
    tf.setWeight(QFont::DemiBold);
    title->setFont(tf);
    column->addWidget(title);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(14);
    grid->setVerticalSpacing(14);
    QStringList aspects, resolutions;
    for (StudioAspect a : allStudioAspects) aspects.append(studioAspect::title(a));
    for (StudioResolution r : allStudioResolutions) resolutions.append(studioResolution::title(r));
    auto* aspect = new StudioSegmented(studio_texts::aspectLabel, aspects, [this](int i) {
        m_model.edit([i](StudioProject& p) { p.style.aspect = allStudioAspects[std::size_t(i)]; });
    });
    auto* resolution = new StudioSegmented(studio_texts::resolutionLabel, resolutions, [this](int i) {
        m_model.edit([i](StudioProject& p) { p.style.resolution = allStudioResolutions[std::size_t(i)]; });
    });
    auto* frames = new StudioSegmented(studio_texts::framesLabel, {QStringLiteral("30 fps"), QStringLiteral("60 fps")},
                                       [this](int i) { m_model.edit([i](StudioProject& p) { p.style.fps = i == 0 ? 30 : 60; }); });
    const QList<std::pair<QString, StudioSegmented*>> rows{
        {studio_texts::aspectLabel, aspect}, {studio_texts::resolutionLabel, resolution}, {studio_texts::framesLabel, frames}};
    for (int i = 0; i < rows.size(); ++i) {
        grid->addWidget(secondaryLabel(rows[i].first, 13), i, 0);
        grid->addWidget(rows[i].second, i, 1);
    }
    column->addLayout(grid);
    auto* summary = secondaryLabel(QString(), 13);
    summary->setAccessibleName(QStringLiteral("Resumo"));
    column->addWidget(summary);
    auto* hint = secondaryLabel(studio_texts::exportHint, 11);
    hint->setWordWrap(true);
    column->addWidget(hint);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancel = new QPushButton(studio_texts::cancel);
    cancel->setAccessibleName(studio_texts::cancel);
    auto* start = new QPushButton(studio_texts::exportEllipsis);
    start->setAccessibleName(studio_texts::exportEllipsis);
    start->setDefault(true);
    start->setAutoDefault(true);
    makeProminent(start);
    buttons->addWidget(cancel);
    buttons->addWidget(start);
    column->addLayout(buttons);

    const auto sync = [this, aspect, resolution, frames, summary] {
        const StudioStyle& s = m_model.project().style;
        for (std::size_t i = 0; i < allStudioAspects.size(); ++i)
            if (allStudioAspects[i] == s.aspect) aspect->setCurrent(int(i));
        for (std::size_t i = 0; i < allStudioResolutions.size(); ++i)
            if (allStudioResolutions[i] == s.resolution) resolution->setCurrent(int(i));
        frames->setCurrent(s.fps == 30 ? 0 : s.fps == 60 ? 1 : -1);
        summary->setText(studio_listing::exportSummary(m_model.project()));
    };
    sync();
    connect(&m_model, &StudioEditorModel::projectChanged, sheet, sync);
    // Escape and "Cancelar" reject; "Exportar…" and Return run the export, which closes the sheet.
    connect(cancel, &QPushButton::clicked, sheet, &QDialog::reject);
    connect(start, &QPushButton::clicked, sheet, [this] { m_model.exportVideo(); });
    connect(sheet, &QDialog::finished, this, [this] { m_model.setShowsExportSheet(false); });
    m_sheet = sheet;
    sheet->open();
}

}  // namespace velto
