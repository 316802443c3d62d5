#pragma once

// The control that gives a global shortcut a new combination: a button showing it ("Ctrl+Alt+N"),
// a click starts recording, the next acceptable press becomes the combination, Escape cancels,
// and a small button puts the default back. While it records, the global shortcuts stand aside
// and every key press of the application comes here (Ctrl+W included), never to a window or menu.

#include "core/input/KeyCombo.h"
#include "ui/kit/Observable.h"

#include <QWidget>

class QLabel;
class QPushButton;
class QToolButton;

namespace velto {

class HotKeyController;
class KeyMap;
class SoundPlayer;

class HotKeyRecorder : public QWidget {
    Q_OBJECT
public:
    HotKeyRecorder(kit::Binding<KeyCombo> combo, HotKeyController& hotKeys, KeyCombo defaultCombo, KeyMap* keyMap,
                   SoundPlayer* sounds, QWidget* parent = nullptr);
    ~HotKeyRecorder() override;

    void start();
    // Ends a recording, whatever its state; the shortcuts come back with the stored combinations.
    void stop();
    bool isRecording() const { return m_recording; }

    // One key press while recording: the X key code and modifier state of the event.
    void capture(quint32 keycode, quint32 state, bool autoRepeat);
    // Shows the stored combination again.
    void refresh();

    QPushButton* button() const { return m_button; }
    QToolButton* restoreButton() const { return m_restore; }
    QLabel* hint() const { return m_hint; }

    // The combination as shown: "Ctrl+Alt+N".
    QString display(const KeyCombo& combo) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void beep();

    kit::Binding<KeyCombo> m_combo;
    HotKeyController& m_hotKeys;
    KeyCombo m_default;
    KeyMap* m_keyMap;  // none: every key is outside the table
    SoundPlayer* m_sounds;
    bool m_recording = false;
    bool m_filtering = false;
    QLabel* m_hint = nullptr;
    QPushButton* m_button = nullptr;
    QToolButton* m_restore = nullptr;
};

}  // namespace velto
