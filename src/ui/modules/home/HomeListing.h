#pragma once

// What the Home row shows, worked out without drawing: its texts, which cards it holds and in
// what order, how wide it wants to be, and the one-line texts of its cards. The services are read
// by the view; these rules take their last readings, so that a redraw never asks the desktop.

#include "core/clipboard/ClipItem.h"
#include "core/settings/HomeCard.h"
#include "core/timers/PomodoroConfig.h"
#include "core/timers/PomodoroSession.h"
#include "platform/DeviceState.h"

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTimeZone>

#include <optional>
#include <vector>

namespace velto {

struct AppSettings;

// What the services last said, as far as a card's being active depends on it.
struct HomeReadings {
    bool musicPlaying = false;
    // The start and end of the calendar's next timed event that has not ended.
    std::optional<QDateTime> nextEventStart;
    // The pomodoro's timer or some countdown runs (paused and finished ones do not count).
    bool timerRunning = false;
    // The earliest due date of the tasks that are not done.
    std::optional<QDateTime> earliestOpenDue;
    // None: no internal battery, or not read yet.
    std::optional<BatteryInfo> battery;
    bool recording = false;
};

namespace home {

// Seconds before an event's start from which the agenda card counts as active.
inline constexpr double kAgendaLead = 900;
// The battery level at or under which the system card counts as active (while not charging).
inline constexpr int kLowBattery = 15;
inline constexpr double kEditTileWidth = 72;
inline constexpr double kSpacing = 10;
inline constexpr double kWelcomeWidth = 280;

// Whether a card has something going on at `now`: favourites, shelf and clipboard never.
bool isActive(HomeCard card, const HomeReadings& readings, const QDateTime& now);

// The cards the row shows, in order: the user's order without the shelf card and the hidden ones
// (exact ids), the music card first; when promotion is on, then the active cards, then the rest,
// each group in the user's order.
std::vector<HomeCard> cards(const AppSettings& settings, const HomeReadings& readings, const QDateTime& now);

// The row's natural width: the edit tile, each shown card (not the shelf, not hidden) with its
// spacing, and the welcome card until the first run is over.
double idealWidth(const AppSettings& settings);

// What each card that takes spare width gets of `spare`: an even whole share, the odd points
// unused; 0 when no card takes any.
double spareShare(const std::vector<HomeCard>& cards, double spare);

// The agenda card's time text of an event at `now`, in `locale` and `zone`.
QString agendaWhen(const QDateTime& start, const QDateTime& end, const QDateTime& now, const QLocale& locale,
                   const QTimeZone& zone);

// The focus card's chip: the idle focus length, the phase in the cycle, or the break.
QString focusChipTitle(const std::optional<PomodoroSession>& session, const PomodoroConfig& config);

// The system card's second battery line: the power state, then the time left when known.
QString batteryDetail(const std::optional<BatteryInfo>& battery);

// The clipboard card's one-line text of an entry.
QString clipRowLabel(const ClipItem& item);

// The captures card's line under its buttons: "Última: " and how long ago the newest capture was
// taken, named in `locale` ("Última: há 5 minutos", "Última: ontem").
QString lastCaptureText(const QDateTime& date, const QDateTime& now, const QLocale& locale);

// The side of a favourite's icon in a content area of `width` × `height`: two rows of three.
int favoriteIconSide(double width, double height);

}  // namespace home

namespace home_texts {
inline const QString title = QStringLiteral("Início");
inline const QString symbol = QStringLiteral("house.fill");
inline const QString editTile = QStringLiteral("Editar\nInício");
inline const QString editTileTip = QStringLiteral("Escolher e ordenar os cartões do Início");
inline const QString openPrefix = QStringLiteral("Abrir ");
// Favourites
inline const QString addApp = QStringLiteral("Adicionar app");
inline const QString favoritesEmpty =
    QStringLiteral("Arraste apps do gerenciador de arquivos até o notch para tê-los aqui.");
inline const QString reveal = QStringLiteral("Mostrar no gerenciador de arquivos");
inline const QString removeFavorite = QStringLiteral("Remover dos favoritos");
inline const QString appFailed = QStringLiteral("O app não abriu");
// Music
inline const QString nothingPlaying = QStringLiteral("Nada tocando");
inline const QString playSomething = QStringLiteral("Toque algo no player de música ou no Spotify.");
inline const QString previous = QStringLiteral("Anterior");
inline const QString next = QStringLiteral("Próxima");
inline const QString play = QStringLiteral("Tocar");
inline const QString pause = QStringLiteral("Pausar");
// Agenda
inline const QString noEvents = QStringLiteral("Nenhum compromisso pela frente.");
inline const QString newEvent = QStringLiteral("Novo compromisso");
inline const QString agendaPitch = QStringLiteral("Veja o próximo compromisso e entre em reuniões com um clique.");
inline const QString connect = QStringLiteral("Conectar");
inline const QString google = QStringLiteral("Google");
inline const QString join = QStringLiteral("Entrar");
inline const QString joinPrefix = QStringLiteral("Entrar no ");
inline const QString nowUntil = QStringLiteral("Agora · até ");
// Focus
inline const QString openTimers = QStringLiteral("Abrir Timers");
inline const QString endSession = QStringLiteral("Encerrar sessão");
inline const QString skipPhase = QStringLiteral("Pular etapa");
inline const QString startFocus = QStringLiteral("Iniciar foco");
inline const QString resume = QStringLiteral("Retomar");
inline const QString shortBreak = QStringLiteral("Pausa curta");
inline const QString longBreak = QStringLiteral("Pausa longa");
// Notes
inline const QString notePlaceholder = QStringLiteral("Anotar algo… (Enter)");
inline const QString noteSaved = QStringLiteral("Nota salva");
inline const QString untitledNote = QStringLiteral("Nota sem título");
inline const QString notesEmpty = QStringLiteral("Suas notas e tarefas aparecem aqui.");
inline const QString complete = QStringLiteral("Concluir");
// Clipboard
inline const QString paused = QStringLiteral("Pausado");
inline const QString clipboardEmpty = QStringLiteral("O que você copiar aparece aqui. Clique para copiar de novo.");
inline const QString copy = QStringLiteral("Copiar");
inline const QString copied = QStringLiteral("Copiado");
// System
inline const QString onAC = QStringLiteral("Na energia");
inline const QString onBattery = QStringLiteral("Na bateria");
inline const QString charging = QStringLiteral("Carregando");
inline const QString microphone = QStringLiteral("Microfone");
inline const QString camera = QStringLiteral("Câmera");
inline const QString inUse = QStringLiteral(" em uso");
// Shelf
inline const QString shelfEmpty = QStringLiteral("Arraste arquivos até o notch");
inline const QString shelfStorageTip =
    QStringLiteral("Como guardar o que você soltar na prateleira: referência ao original ou cópia");
// Captures
inline const QString lastCapture = QStringLiteral("Última: ");
// Welcome
inline const QString welcomeTitle = QStringLiteral("Bem-vindo ao Velto Deck");
inline const QString hoverChoice = QStringLiteral("Ao passar o cursor");
inline const QString customize = QStringLiteral("Personalizar…");
inline const QString begin = QStringLiteral("Começar");
}  // namespace home_texts

}  // namespace velto
