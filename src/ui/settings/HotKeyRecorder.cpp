#include "ui/settings/HotKeyRecorder.h"

#include "core/input/KeyNames.h"
#include "platform/KeyMap.h"
#include "platform/SoundPlayer.h"
#include "platform/VirtualKeys.h"
#include "system/hotkeys/HotKeyController.h"
#include "ui/settings/SettingsForm.h"
#include "ui/settings/SettingsListing.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

#include <algorithm>

namespace velto {

HotKeyRecorder::HotKeyRecorder(kit::Binding<KeyCombo> combo, HotKeyController& hotKeys, KeyCombo defaultCombo,
                               KeyMap* keyMap, SoundPlayer* sounds, QWidget* parent)
    : QWidget(parent), m_combo(std::move(combo)), m_hotKeys(hotKeys), m_default(defaultCombo), m_keyMap(keyMap),
      m_sounds(sounds) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    // The warning comes up on the left of the button, in room kept for it whether it shows or not,
    // so that the button stays where it was clicked; it wraps where that room is short.
    m_hint = new QLabel;
    m_hint->setWordWrap(true);
    m_hint->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    kit::setStatusTone(m_hint, kit::StatusTone::warning);
    QSizePolicy room(QSizePolicy::Expanding, QSizePolicy::Preferred);
    room.setHeightForWidth(true);
    room.setRetainSizeWhenHidden(true);
    m_hint->setSizePolicy(room);
    m_hint->hide();
    m_button = new QPushButton;
    // Never narrower than "Pressione o atalho…" needs, whatever the font.
    m_button->setText(settings_texts::recording);
    m_button->setMinimumWidth(std::max(130, m_button->sizeHint().width()));
    m_button->setToolTip(settings_texts::recorderHelp);
    m_button->setFocusPolicy(Qt::StrongFocus);
    m_restore = symbolButton(QStringLiteral("arrow.uturn.backward"), {}, 13);
    // Its room is kept while it is hidden (during a recording, at the default combination).
    QSizePolicy kept = m_restore->sizePolicy();
    kept.setRetainSizeWhenHidden(true);
    m_restore->setSizePolicy(kept);
    row->addWidget(m_hint, 1);
    row->addWidget(m_button);
    row->addWidget(m_restore);
    connect(m_button, &QPushButton::clicked, this, [this] { m_recording ? stop() : start(); });
    connect(m_restore, &QToolButton::clicked, this, [this] { m_combo.set(m_default); });
    refresh();
}

HotKeyRecorder::~HotKeyRecorder() { stop(); }

QString HotKeyRecorder::display(const KeyCombo& combo) const {
    return KeyNames::display(combo, [this](std::uint32_t keyCode) {
        // The name of the key the shortcut really listens to on this layout.
        const quint32 keysym = virtualkeys::keysymFor(keyCode);
        const auto code = keysym && m_keyMap ? m_keyMap->keycode(keysym) : std::nullopt;
        return code ? m_keyMap->text(*code, 0) : QString();
    });
}

void HotKeyRecorder::refresh() {
    const KeyCombo combo = m_combo.get();
    const QString text = m_recording ? settings_texts::recording : display(combo);
    m_button->setText(text);
    m_button->setAccessibleName(text);
    m_button->setDefault(m_recording);
    const QString restore = settings_texts::restorePrefix + display(m_default);
    m_restore->setToolTip(restore);
    m_restore->setAccessibleName(restore);
    m_restore->setVisible(!m_recording && combo != m_default);
}

void HotKeyRecorder::start() {
    m_hint->clear();
    m_hint->hide();
    m_recording = true;
    m_hotKeys.setSuspended(true);
    if (!m_filtering) {
        qApp->installEventFilter(this);
        m_filtering = true;
    }
    refresh();
}

void HotKeyRecorder::stop() {
    if (m_filtering) {
        qApp->removeEventFilter(this);
        m_filtering = false;
    }
    if (!m_recording) return;
    m_recording = false;
    m_hotKeys.setSuspended(false);
    refresh();
}

void HotKeyRecorder::capture(quint32 keycode, quint32 state, bool autoRepeat) {
    if (!m_recording || autoRepeat) return;
    const quint32 keysym = m_keyMap ? m_keyMap->keysym(keycode, 0) : 0;
    const RecordedKey key =
        recordKey(virtualkeys::keyCodeFor(keysym), virtualkeys::isModifier(keysym), virtualkeys::modifiersFromX(state));
    switch (key.kind) {
    case RecordedKey::Kind::cancel: stop(); break;
    case RecordedKey::Kind::ignore: break;
    case RecordedKey::Kind::outside: beep(); break;
    case RecordedKey::Kind::refuse:
        m_hint->setText(settings_texts::recorderHint);
        m_hint->show();
        beep();
        break;
    case RecordedKey::Kind::accept:
        // Written while still suspended, so the controller registers it once, on resuming.
        m_combo.set(key.combo);
        stop();
        break;
    }
}

bool HotKeyRecorder::eventFilter(QObject* watched, QEvent* event) {
    if (!m_recording) return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // Taken here, so that no shortcut of the window (Ctrl+W, Ctrl+,) runs.
        event->accept();
        return true;
    case QEvent::KeyPress: {
        // The window hands the press on to its focused widget, where it is taken once.
        if (!watched->isWidgetType()) return false;
        auto* key = static_cast<QKeyEvent*>(event);
        capture(key->nativeScanCode(), key->nativeModifiers(), key->isAutoRepeat());
        return true;
    }
    case QEvent::KeyRelease: return true;
    default: return QWidget::eventFilter(watched, event);
    }
}

void HotKeyRecorder::hideEvent(QHideEvent* event) {
    stop();
    QWidget::hideEvent(event);
}

void HotKeyRecorder::beep() {
    if (m_sounds)
        m_sounds->play(QStringLiteral("bell"));
    else
        QApplication::beep();
}

}  // namespace velto
