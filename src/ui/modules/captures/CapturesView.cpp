#include "ui/modules/captures/CapturesView.h"

#include "core/files/CaptureStore.h"
#include "core/files/FileLooks.h"
#include "core/support/Clock.h"
#include "system/capture/CaptureActions.h"
#include "ui/kit/KeyedList.h"
#include "ui/kit/ModuleMessage.h"
#include "ui/kit/NotchActionButton.h"
#include "ui/kit/NotchTextField.h"
#include "ui/kit/RepeatingClock.h"
#include "ui/kit/Stack.h"
#include "ui/kit/Text.h"
#include "ui/modules/captures/CaptureCard.h"
#include "ui/modules/captures/CapturesListing.h"
#include "ui/support/AppCommands.h"

#include <QHash>
#include <QVBoxLayout>

namespace velto {

namespace {
constexpr int kHeaderSpacing = 6;
constexpr int kCardSpacing = 8;
}  // namespace

CapturesView::CapturesView(CaptureStore& captures, CaptureActions& screenshots, Clock& clock, AppCommands& commands,
                           CaptureCardActions& actions, std::optional<kit::NotchPalette> palette, QWidget* parent)
    : QWidget(parent),
      m_captures(captures),
      m_screenshots(screenshots),
      m_clock(clock),
      m_commands(commands),
      m_actions(actions) {
    if (palette) kit::installPalette(this, *palette);
    // The list drops a capture whose file is gone as soon as the file looks learn it, not only at
    // the next showing: the looks answer nothing yet when the view first shows.
    connect(&FileLooks::shared(), &FileLooks::changed, this, [this] {
        if (isVisible()) m_captures.pruneMissing();
    });
    kit::Stack header = kit::Stack::horizontal(kHeaderSpacing);
    for (ScreenshotMode mode : allScreenshotModes) {
        auto* button = new kit::NotchActionButton(screenshotTitle(mode), screenshotSymbol(mode), false, false, [this, mode] {
            AppCommands& commands = m_commands;
            m_screenshots.screenshot(mode, [&commands] { commands.closePanel(); });
        });
        button->setAccessibleName(screenshotTitle(mode));
        m_shots << button;
        header.add(button);
    }
    m_record = new kit::NotchActionButton(captures_texts::record, captures_texts::recordSymbol, false, false, [this] {
        AppCommands& commands = m_commands;
        commands.closePanel();
        commands.openRecordingBar();
    });
    m_record->setToolTip(captures_texts::recordHelp);
    m_record->setAccessibleName(captures_texts::record);
    header.add(m_record);
    m_stop = new kit::NotchActionButton(recordingStopTitle(0), captures_texts::stopSymbol, true, false,
                                        [this] { m_screenshots.stopRecording(); });
    m_stop->setAccessibleName(QStringLiteral("Parar"));
    m_stopClock = new kit::RepeatingClock(m_stop, 1.0, [this] { tickStop(); });
    header.add(m_stop);
    m_pause = new kit::NotchActionButton(captures_texts::pause, captures_texts::pauseSymbol, false, false,
                                         [this] { m_screenshots.togglePauseRecording(); });
    header.add(m_pause);
    m_search = new kit::NotchTextField(
        captures_texts::searchPlaceholder,
        kit::Binding<QString>([this] { return m_query; }, [this](const QString& q) { setQuery(q); }),
        captures_texts::searchSymbol);
    m_search->setFixedWidth(kSearchWidth);
    m_search->setAccessibleName(captures_texts::searchPlaceholder);
    header.spring().add(m_search);
    QWidget* headerRow = kit::container(header.layout());

    m_row = new kit::KeyedList(Qt::Horizontal, kCardSpacing);
    m_row->setFixedHeight(kRowHeight);

    m_content = new QWidget;
    auto* content = new QVBoxLayout(m_content);
    content->setContentsMargins(0, 0, 0, 0);
    content->addWidget(m_row, 0, Qt::AlignTop);
    content->addStretch(1);

    kit::Stack::vertical(8).crossAlignment(Qt::Alignment()).add(headerRow).add(m_content).stretch(m_content).install(this);

    connect(&m_captures, &CaptureStore::itemsChanged, this, &CapturesView::sync);
    if (ScreenRecorder* recorder = m_screenshots.recorder())
        connect(recorder, &ScreenRecorder::stateChanged, this, &CapturesView::syncRecording);
    sync();
    syncRecording();
}

CapturesView::~CapturesView() = default;

void CapturesView::setQuery(const QString& query) {
    if (query == m_query) return;
    m_query = query;
    m_search->refresh();
    sync();
}

QList<CaptureCard*> CapturesView::cards() const {
    QList<CaptureCard*> out;
    if (m_messageTitle) return out;
    for (QWidget* row : m_row->rows())
        if (auto* card = qobject_cast<CaptureCard*>(row)) out << card;
    return out;
}

void CapturesView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    m_captures.pruneMissing();
}

void CapturesView::sync() {
    const QList<CaptureItem> shown = m_captures.items(m_query);
    const std::optional<QString> title = capturesMessageTitle(m_captures.items().size(), shown.size());
    if (title != m_messageTitle || (title && !m_message)) {
        delete m_message;
        m_message = nullptr;
        if (title) {
            m_message = new kit::ModuleMessage(captures_texts::symbol, *title, captures_texts::emptyMessage);
            static_cast<QVBoxLayout*>(m_content->layout())->insertWidget(0, m_message, 1);
        }
        m_messageTitle = title;
    }
    m_row->setVisible(!title);
    if (title) {
        m_row->setKeys({}, [](const QString&) -> QWidget* { return nullptr; });
        return;
    }
    std::vector<QString> keys;
    keys.reserve(size_t(shown.size()));
    QHash<QString, CaptureItem> byKey;
    for (const CaptureItem& item : shown) {
        keys.push_back(item.id.toString(QUuid::WithoutBraces));
        byKey.insert(keys.back(), item);
    }
    m_row->setKeys(keys, [this, &byKey](const QString& key) -> QWidget* {
        auto* card = new CaptureCard(byKey.value(key), m_actions);
        card->setCardWidth(m_cardWidth);
        return card;
    });
    for (const QString& key : keys)
        if (auto* card = m_row->rowAs<CaptureCard>(key)) card->setItem(byKey.value(key));
    layoutCards();
}

void CapturesView::syncRecording() {
    const ScreenRecorder* recorder = m_screenshots.recorder();
    const bool recording = recorder && recorder->isRecording();
    for (kit::NotchActionButton* shot : m_shots) shot->setVisible(!recording);
    m_record->setVisible(!recording);
    m_stop->setVisible(recording);
    m_pause->setVisible(recording);
    if (!recording) {
        m_stopClock->stop();
        return;
    }
    const bool paused = recorder->isPaused();
    m_pause->setTitle(paused ? captures_texts::resume : captures_texts::pause);
    m_pause->setSymbol(paused ? captures_texts::recordSymbol : captures_texts::pauseSymbol);
    m_pause->setAccessibleName(m_pause->title());
    tickStop();
    m_stopClock->start();
}

void CapturesView::tickStop() {
    const ScreenRecorder* recorder = m_screenshots.recorder();
    if (!recorder) return;
    const QString title = recordingStopTitle(recorder->elapsed(m_clock.now()));
    if (title != m_stop->title()) m_stop->setTitle(title);
}

void CapturesView::layoutCards() {
    if (m_messageTitle) return;
    const qsizetype count = qsizetype(m_row->keys().size());
    const double width = m_row->width();
    m_row->setEdgeFade(captureRowFades(width, count));
    const int card = captureCardWidth(width, count);
    m_cardWidth = card;
    for (CaptureCard* c : cards()) c->setCardWidth(card);
}

void CapturesView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutCards();
}

}  // namespace velto
