#pragma once

// The bar from which a screen recording starts: close, "Tela" (the screen it opened on),
// "Janela" (a menu of the windows that can be recorded), "Área" (a region dragged out on the
// screen), then the switches "Sistema", "Microfone", "Atalhos" and the mode ("Zoom" or
// "Simples"), which are settings kept between recordings. Choosing a target closes the bar and
// leaves the rest to the recording commands. One bar at a time, above every window on every
// desktop, 60 points above the bottom of the screen's usable area.
//
//   RecordingBar bar({settings, screens, captures, clock, palette});
//   bar.show();

#include "platform/ScreenList.h"
#include "system/capture/ScreenRecorder.h"
#include "ui/kit/NotchPalette.h"

#include <QPointer>
#include <QRect>
#include <QWidget>

#include <functional>

namespace velto {

class CaptureActions;
class Clock;
class DesktopPreferences;
class SettingsStore;

namespace recording_bar {
inline const QString close = QStringLiteral("Fechar");
inline const QString screen = QStringLiteral("Tela");
inline const QString window = QStringLiteral("Janela");
inline const QString region = QStringLiteral("Área");
inline const QString systemAudio = QStringLiteral("Sistema");
inline const QString microphone = QStringLiteral("Microfone");
inline const QString keys = QStringLiteral("Atalhos");
inline const QString keysHelp =
    QStringLiteral("Mostrar no vídeo os atalhos com Super, Alt e Ctrl (nada do que você digita)");
inline const QString modeHelp =
    QStringLiteral("Estúdio: grava sem o cursor e cria o zoom seguindo o cursor (editável depois)");
inline const QString noWindows = QStringLiteral("Nenhuma janela disponível");

constexpr int kPanelWidth = 760;
constexpr int kPanelHeight = 76;
constexpr int kAboveBottom = 60;
// How long the bar gets to leave the screen before the recording starts.
constexpr double kStartDelay = 0.25;

// The mode switch's title and symbol.
QString modeTitle(bool studio);
QString modeSymbol(bool studio);
// A window in the menu: "app — title", "sem título" for an empty title.
QString windowTitle(const RecordableWindow& window);
// The panel in Qt's coordinates: centred on the screen, its bottom 60 points above the bottom of
// the usable area.
QRect panelGeometry(const QRect& screen, const QRect& available);
}  // namespace recording_bar

class RecordingBar : public QObject {
    Q_OBJECT
public:
    // The bar takes the panel's colours: the chosen theme over the desktop's scheme, and the accent.
    RecordingBar(SettingsStore& settings, ScreenList& screens, CaptureActions& captures, Clock& clock,
                 DesktopPreferences& desktop, QObject* parent = nullptr);
    ~RecordingBar() override;

    // Opens the bar on the screen under the pointer, replacing one that is open.
    void show();
    void close();
    // The bar on screen; none when closed.
    QWidget* panel() const { return m_panel; }

private:
    void startAfterDelay(const RecordingTarget& target);

    SettingsStore& m_settings;
    ScreenList& m_screens;
    CaptureActions& m_captures;
    Clock& m_clock;
    DesktopPreferences& m_desktop;
    QPointer<QWidget> m_panel;
};

}  // namespace velto
