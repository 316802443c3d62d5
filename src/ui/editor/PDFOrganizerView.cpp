#include "ui/editor/PDFOrganizerView.h"

#include "ui/editor/EditorColours.h"

#include "core/activity/ActivityCenter.h"
#include "core/settings/SettingsStore.h"
#include "platform/DesktopPreferences.h"
#include "system/fileprocessing/PDFProcessor.h"
#include "ui/editor/PageGrid.h"
#include "ui/editor/PageThumbnailer.h"
#include "ui/kit/Fonts.h"
#include "ui/kit/NotchPalette.h"
#include "ui/kit/StatusTone.h"

#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QVBoxLayout>

namespace velto {

namespace {

constexpr QSize kThumbnailSize(240, 300);

QFrame* divider() {
    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setFixedHeight(1);
    return line;
}

}  // namespace

PDFOrganizerView::PDFOrganizerView(QString path, PDFDocument document, ActivityCenter& activity, Clock& clock,
                                   SettingsStore& settings, DesktopPreferences& desktop, QWidget* parent)
    : QWidget(parent), m_path(std::move(path)), m_pageCount(document.pageCount()), m_document(std::move(document)),
      m_activity(activity), m_clock(clock) {
    kit::installPalette(this, kit::NotchPalette::forScheme(
                                  kit::colorScheme(settings.settings().theme, desktop.colorScheme()),
                                  AccentChoice::silver));

    m_header = new QLabel;
    auto* hint = new QLabel(QStringLiteral("Arraste para reordenar"));
    hint->setObjectName(QStringLiteral("hint"));
    hint->setFont(kit::systemFont(12));
    m_restore = new QPushButton(QStringLiteral("Restaurar"));
    connect(m_restore, &QPushButton::clicked, this, [this] { reset(); });
    auto* top = new QHBoxLayout;
    top->setContentsMargins(10, 10, 10, 10);
    top->addWidget(m_header);
    top->addStretch();
    top->addWidget(hint);
    top->addSpacing(8);
    top->addWidget(m_restore);

    m_grid = new PageGrid;
    m_grid->pressed = [this](int position, PageGrid::Button button) {
        switch (button) {
        case PageGrid::Button::back: move(position, -1); break;
        case PageGrid::Button::rotate: rotate(position); break;
        case PageGrid::Button::remove: remove(position); break;
        case PageGrid::Button::forward: move(position, +1); break;
        }
    };
    m_grid->dropped = [this](const std::optional<QString>& text, int target) { return drop(text, target); };
    m_scroll = new QScrollArea;
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setWidget(m_grid);

    m_errorLabel = new QLabel;
    m_errorLabel->setWordWrap(true);
    kit::setStatusTone(m_errorLabel, kit::StatusTone::error);
    m_errorLabel->hide();
    m_cancel = new QPushButton(QStringLiteral("Cancelar"));
    m_save = new QPushButton(QStringLiteral("Salvar como novo PDF"));
    m_save->setDefault(true);
    m_save->setObjectName(QStringLiteral("prominent"));
    connect(m_cancel, &QPushButton::clicked, this, &PDFOrganizerView::closeRequested);
    connect(m_save, &QPushButton::clicked, this, [this] { save(); });
    auto* cancelKey = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(cancelKey, &QShortcut::activated, m_cancel, &QPushButton::click);
    auto* saveKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_S), this);
    connect(saveKey, &QShortcut::activated, m_save, [this] {
        if (m_save->isEnabled()) m_save->click();
    });
    auto* bottom = new QHBoxLayout;
    bottom->setContentsMargins(10, 10, 10, 10);
    bottom->addWidget(m_errorLabel, 1);
    bottom->addStretch();
    bottom->addWidget(m_cancel);
    bottom->addWidget(m_save);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addLayout(top);
    column->addWidget(divider());
    column->addWidget(m_scroll, 1);
    column->addWidget(divider());
    column->addLayout(bottom);

    applyColours();
    reset();
}

PDFOrganizerView::~PDFOrganizerView() = default;

void PDFOrganizerView::applyColours() {
    const kit::NotchPalette& pal = kit::paletteOf(this);
    const QColor underPage = editor_colours::underPage(pal);
    const QPalette qp = editor_colours::windowPalette(pal, palette());
    setPalette(qp);
    setAutoFillBackground(true);
    QPalette grid = qp;
    grid.setColor(QPalette::Window, underPage);
    m_scroll->setPalette(grid);
    m_scroll->viewport()->setPalette(grid);
    m_scroll->viewport()->setAutoFillBackground(true);
    m_grid->setAutoFillBackground(false);

    QPalette secondary = qp;
    secondary.setColor(QPalette::WindowText, pal.secondary);
    m_header->setPalette(secondary);
    QPalette tertiary = qp;
    tertiary.setColor(QPalette::WindowText, pal.tertiary);
    findChild<QLabel*>(QStringLiteral("hint"))->setPalette(tertiary);
    // The save button is the prominent one: the accent behind white text.
    QPalette prominent = qp;
    prominent.setColor(QPalette::Button, kit::srgb(0.04, 0.52, 1.0));
    prominent.setColor(QPalette::ButtonText, kit::srgb(1, 1, 1));
    prominent.setColor(QPalette::Disabled, QPalette::Button, pal.isDark ? kit::white(0.1) : kit::black(0.06));
    m_save->setPalette(prominent);
    for (QFrame* line : findChildren<QFrame*>()) {
        if (line->frameShape() != QFrame::HLine) continue;
        QPalette lp = qp;
        lp.setColor(QPalette::WindowText, pal.isDark ? kit::white(0.12) : kit::black(0.12));
        line->setPalette(lp);
    }
}

void PDFOrganizerView::reset() {
    m_slots = PageSlots::reset(m_pageCount);
    // The thumbnails are drawn once per window and kept through every "Restaurar".
    if (!m_thumbnailer && m_document) {
        m_thumbnailer = new PageThumbnailer(std::move(*m_document), kThumbnailSize, PageSlots::kThumbnailLimit, this);
        m_document.reset();
        connect(m_thumbnailer, &PageThumbnailer::thumbnail, this, [this](int page, const QImage& image) {
            m_thumbnails[page] = image;
            m_grid->setThumbnail(page, image);
        });
        connect(m_thumbnailer, &PageThumbnailer::finished, this, &PDFOrganizerView::thumbnailsFinished);
        m_thumbnailer->start();
    }
    refresh(false);
}

bool PDFOrganizerView::thumbnailsDone() const { return m_thumbnailer && m_thumbnailer->isFinished(); }

void PDFOrganizerView::move(int index, int delta) {
    if (PageSlots::move(m_slots, index, delta)) refresh(true);
}

void PDFOrganizerView::rotate(int index) {
    PageSlots::rotate(m_slots, index);
    refresh(false);
}

void PDFOrganizerView::remove(int index) {
    PageSlots::remove(m_slots, index);
    refresh(false);
}

bool PDFOrganizerView::drop(const std::optional<QString>& text, int target) {
    if (!PageSlots::drop(m_slots, text, target)) return false;
    refresh(true);
    return true;
}

void PDFOrganizerView::refresh(bool animated) {
    m_header->setText(PageSlots::header(int(m_slots.size()), m_pageCount));
    m_grid->setSlots(m_slots, animated);
    m_save->setEnabled(!m_slots.empty());
    m_errorLabel->setVisible(m_error.has_value());
    if (m_error) m_errorLabel->setText(*m_error);
}

void PDFOrganizerView::save() {
    if (m_slots.empty()) return;
    const auto written = PDFProcessor::pages(PageSlots::order(m_slots), m_path, QStringLiteral("(reorganizado)"),
                                             std::nullopt, PageSlots::rotations(m_slots));
    if (!written) {
        // The window, its pages and their thumbnails stay for another try.
        m_error = written.error().description();
        refresh(false);
        return;
    }
    m_activity.post(ActivityEvent::make(m_clock, QStringLiteral("square.grid.3x3"), QStringLiteral("PDF reorganizado"),
                                        FeedbackStyle::success, QStringLiteral("pdf"), QFileInfo(*written).fileName(),
                                        {QUrl::fromLocalFile(*written)}));
    Q_EMIT closeRequested();
}

}  // namespace velto
