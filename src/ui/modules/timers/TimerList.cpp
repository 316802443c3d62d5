#include "ui/modules/timers/TimerList.h"

#include "core/timers/TimerCenter.h"
#include "ui/kit/NotchLinkButton.h"
#include "ui/kit/Ink.h"
#include "ui/kit/NotchActionButton.h"
#include "ui/kit/NotchIconButton.h"
#include "ui/kit/Fonts.h"
#include "ui/kit/KeyedList.h"
#include "ui/kit/NotchPalette.h"
#include "ui/kit/Stack.h"
#include "ui/kit/NotchCard.h"
#include "ui/kit/Shapes.h"
#include "ui/kit/Text.h"
#include "ui/kit/NotchTextField.h"
#include "ui/modules/timers/TimerRow.h"
#include "ui/modules/timers/TimersListing.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace velto {

namespace {
constexpr int kChipPadding = 8;
constexpr int kFieldWidth = 70;
constexpr int kRowSpacing = 4;

QFont chipFont() { return kit::systemFont(11, kit::Weight::semibold, kit::Design::rounded); }
}  // namespace

// ---- chips ------------------------------------------------------------------------------------

PresetChip::PresetChip(double seconds, TimerCenter& center, QWidget* parent)
    : HoverButton([&center, seconds] { center.startTimer(seconds); }, parent), m_seconds(seconds),
      m_label(shortLabel(seconds)), m_menu(new QMenu(this)) {
    setToolTip(timers_texts::presetHelp(seconds));
    setAccessibleName(timers_texts::presetHelp(seconds));
    m_menu->addAction(timers_texts::removePreset, this, [&center, seconds] { center.removePreset(seconds); });
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { m_menu->popup(mapToGlobal(at)); });
}

QSize PresetChip::sizeHint() const {
    const QFontMetricsF fm(chipFont());
    return {static_cast<int>(std::ceil(fm.horizontalAdvance(m_label))) + 2 * kChipPadding, kHeight};
}

void PresetChip::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const kit::NotchPalette& palette = kit::paletteOf(this);
    p.fillPath(kit::capsule(QRectF(rect())), isHovering() ? palette.surfaceHover : palette.surface);
    p.setFont(chipFont());
    p.setPen(palette.primary);
    p.drawText(rect(), Qt::AlignCenter, m_label);
}

// ---- list -------------------------------------------------------------------------------------

TimerList::TimerList(TimerCenter& center, Clock& clock, QWidget* parent)
    : QWidget(parent), m_center(center), m_clock(clock), m_modifiers(&QGuiApplication::queryKeyboardModifiers) {
    m_chipRow = new QWidget;
    kit::Stack::horizontal(5).install(m_chipRow);
    m_field = new kit::NotchTextField(timers_texts::minutesPlaceholder, kit::Binding<QString>::to(m_minutesText),
                                      QStringLiteral("plus"), [this] { submit(); });
    kit::frame(m_field, kFieldWidth, kit::NotchTextField::kHeight);
    m_field->setToolTip(timers_texts::minutesHelp);
    m_field->editor()->setToolTip(timers_texts::minutesHelp);
    m_fieldMenu = new QMenu(this);
    m_fieldMenu->addAction(timers_texts::saveAsPreset, this, [this] { saveAsPreset(); });
    m_field->editor()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_field->editor(), &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { m_fieldMenu->popup(m_field->editor()->mapToGlobal(at)); });
    QWidget* entry = kit::container(kit::Stack::horizontal(5).add(m_chipRow).add(m_field));

    auto* hintText = new kit::Text(timers_texts::emptyHint, 11);
    hintText->setRole(kit::PaletteRole::secondary);
    hintText->setWrapWidth(4000);  // wraps at the room the list gives
    m_hint = kit::container(kit::Stack::vertical().crossAlignment({}).padding(0, 6, 0, 0).add(hintText));

    m_rows = new kit::KeyedList(Qt::Vertical, kRowSpacing);
    m_clear = new kit::NotchLinkButton(timers_texts::clearFinished, [this] { m_center.clearFinished(); });

    kit::Stack::vertical(8)
        .crossAlignment(Qt::AlignLeft)
        .add(entry)
        .add(m_hint, Qt::Alignment())
        .add(m_rows, Qt::Alignment())
        .stretch(m_rows)
        .add(m_clear)
        .spring(0)
        .install(this);

    connect(&m_center, &TimerCenter::presetsChanged, this, &TimerList::syncPresets);
    connect(&m_center, &TimerCenter::timersChanged, this, &TimerList::syncTimers);
    syncPresets();
    syncTimers();
}

void TimerList::submit() { start(m_modifiers() & Qt::AltModifier); }

void TimerList::saveAsPreset() { start(true); }

void TimerList::start(bool asPreset) {
    const auto seconds = minutesEntrySeconds(m_minutesText);
    // Refused quietly: the text stays for the user to correct.
    if (!seconds) return;
    if (asPreset) m_center.addPreset(*seconds);
    m_center.startTimer(*seconds);
    m_minutesText.clear();
    m_field->refresh();
}

QList<PresetChip*> TimerList::chips() const { return m_chips; }

QList<TimerRow*> TimerList::rows() const {
    QList<TimerRow*> out;
    for (QWidget* row : m_rows->rows())
        if (auto* timerRow = qobject_cast<TimerRow*>(row)) out << timerRow;
    return out;
}

void TimerList::syncPresets() {
    // Presets change rarely: the chips are made again in the center's order. An old chip leaves
    // after the event at hand, which may be its own menu's.
    auto* row = static_cast<QBoxLayout*>(m_chipRow->layout());
    for (PresetChip* chip : std::as_const(m_chips)) {
        row->removeWidget(chip);
        chip->hide();
        chip->deleteLater();
    }
    m_chips.clear();
    for (double seconds : m_center.presets()) {
        auto* chip = new PresetChip(seconds, m_center, m_chipRow);
        row->addWidget(chip);
        m_chips << chip;
    }
}

void TimerList::syncTimers() {
    const auto& timers = m_center.timers();
    std::vector<QString> keys;
    keys.reserve(timers.size());
    for (const CountdownTimer& t : timers) keys.push_back(t.id.toString(QUuid::WithoutBraces));
    m_rows->setKeys(keys, [&](const QString& key) -> QWidget* {
        const auto it = std::find_if(timers.begin(), timers.end(),
                                     [&](const CountdownTimer& t) { return t.id.toString(QUuid::WithoutBraces) == key; });
        return new TimerRow(*it, m_center, m_clock);
    });
    for (size_t i = 0; i < timers.size(); ++i) m_rows->rowAs<TimerRow>(keys[i])->setTimer(timers[i]);
    m_hint->setVisible(timers.empty());
    m_rows->setVisible(!timers.empty());
    m_clear->setVisible(std::any_of(timers.begin(), timers.end(), [](const CountdownTimer& t) { return t.isFinished(); }));
}

}  // namespace velto
