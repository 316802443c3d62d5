#pragma once

// What the settings window shows, worked out without drawing: the panes' titles and symbols, the
// labels of its pickers and counters, the texts of its delays and screens, and the edits its
// buttons make of the lists in the settings record.

#include "core/geometry/DisplayMode.h"
#include "core/geometry/ScreenDescriptor.h"
#include "core/input/KeyCombo.h"
#include "core/permissions/PermissionKind.h"
#include "core/permissions/PermissionStatus.h"
#include "core/settings/HomeCard.h"
#include "core/settings/SettingsPane.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

namespace velto {

struct SendResult;

namespace settings_texts {
inline const QString title = QStringLiteral("Ajustes");
inline const QString symbol = QStringLiteral("gearshape");
inline const QString windowTitle = QStringLiteral("Ajustes do Velto Deck");
inline const QString frameName = QStringLiteral("VeltoSettings");

// General
inline const QString opening = QStringLiteral("Abertura");
inline const QString openOnClick = QStringLiteral("Abrir ao clicar no notch");
inline const QString hoverBehavior = QStringLiteral("Ao passar o cursor");
inline const QString hoverPreview = QStringLiteral("Mostrar prévia");
inline const QString hoverExpand = QStringLiteral("Abrir o painel");
inline const QString hoverNone = QStringLiteral("Não fazer nada");
inline const QString hoverDelay = QStringLiteral("Atraso do cursor");
inline const QString closing = QStringLiteral("Fechamento");
inline const QString closeOnMouseLeave = QStringLiteral("Fechar ao afastar o cursor");
inline const QString closeDelay = QStringLiteral("Aguardar");
inline const QString closeOnClickOutside = QStringLiteral("Fechar ao clicar fora");
inline const QString hotKeys = QStringLiteral("Atalhos globais");
inline const QString hotKeysFooter = QStringLiteral(
    "Com o painel aberto: Esc fecha, Ctrl+1–Ctrl+9 alternam módulos, Ctrl+Tab avança e Ctrl+, abre os ajustes.");
inline const QString active = QStringLiteral("Ativo");
inline const QString system = QStringLiteral("Sistema");
inline const QString launchAtLogin = QStringLiteral("Iniciar junto com o sistema");
inline const QString awaitingApproval = QStringLiteral("Aguardando aprovação nas configurações do sistema.");
inline const QString openSystemSettings = QStringLiteral("Abrir as configurações do sistema");
inline const QString showMenuBarIcon = QStringLiteral("Mostrar ícone na área de notificação");
inline const QString noMenuBarIconNote =
    QStringLiteral("Sem o ícone, abra os ajustes pelo atalho, pelo clique secundário no notch ou abrindo o Velto "
                   "Deck novamente.");
// Volume indicator
inline const QString volume = QStringLiteral("Indicador de volume");
inline const QString volumeFooter = QStringLiteral(
    "Sem substituir, o indicador do notch aparece junto com o do sistema. Para substituir, o Velto Deck recebe as "
    "teclas de volume, o que só é possível enquanto o serviço de teclas de mídia do ambiente não as usa.");
inline const QString volumeEnabled = QStringLiteral("Mostrar o volume no notch");
inline const QString volumeAutomatic = QStringLiteral("Mostrar também o volume mudado fora do Velto Deck");
inline const QString volumeAutomaticHelp = QStringLiteral(
    "Mostra o volume mudado por outro programa ou pelo controle de som do ambiente quando a mudança é de um ou dois "
    "passos, ou quando o som é silenciado. Mudanças graduais ou maiores nunca aparecem.");
inline const QString volumeStyle = QStringLiteral("Estilo");
inline const QString volumeBars = QStringLiteral("Barras");
inline const QString volumeWheel = QStringLiteral("Roda (como a roda de pitch)");
inline const QString replaceVolume = QStringLiteral("Substituir o indicador de volume do sistema");
inline const QString volumeActive = QStringLiteral("Ativo: as teclas de volume são tratadas pelo Velto Deck.");
inline const QString volumeWaiting =
    QStringLiteral("As teclas de volume estão com o serviço de teclas de mídia do ambiente.");
inline const QString openKeyboardShortcuts = QStringLiteral("Abrir atalhos do teclado");
inline const QString volumeRestartHint = QStringLiteral(
    "Liberou as teclas nos atalhos do ambiente? Com esta página aberta o Velto Deck tenta pegá-las a cada 2 s; "
    "reiniciar o app também tenta.");
inline const QString relaunch = QStringLiteral("Reiniciar o Velto Deck");
// Recorder
inline const QString recording = QStringLiteral("Pressione o atalho…");
inline const QString recorderHelp = QStringLiteral("Clique e pressione a nova combinação. Esc cancela.");
inline const QString recorderHint = QStringLiteral("Inclua Ctrl, Alt ou Super");
inline const QString restorePrefix = QStringLiteral("Restaurar ");
// Appearance
inline const QString theme = QStringLiteral("Tema do painel");
inline const QString accent = QStringLiteral("Cor de destaque");
inline const QString themeFooter =
    QStringLiteral("Recolhido, o notch é sempre preto. O tema vale para o painel aberto.");
inline const QString panel = QStringLiteral("Painel");
inline const QString panelSize = QStringLiteral("Tamanho");
inline const QString seeInNotch = QStringLiteral("Ver no notch");
inline const QString motion = QStringLiteral("Movimento");
inline const QString animations = QStringLiteral("Animações");
inline const QString animationSpeed = QStringLiteral("Velocidade");
inline const QString reducedMotionFooter =
    QStringLiteral("“Reduzir movimento” está ativo no sistema: as transições usam esmaecimento simples.");
// Displays
inline const QString showing = QStringLiteral("Exibição");
inline const QString displayMode = QStringLiteral("Mostrar o notch em");
inline const QString nonNotchStyle = QStringLiteral("Em telas sem notch");
inline const QString fullscreen = QStringLiteral("Com apps em tela cheia");
inline const QString connectedScreens = QStringLiteral("Telas conectadas");
inline const QString primaryTag = QStringLiteral("Principal");
inline const QString inUse = QStringLiteral("Em uso");
inline const QString disconnected = QStringLiteral(" (desconectada)");
// Modules
inline const QString orderAndVisibility = QStringLiteral("Ordem e visibilidade");
inline const QString modulesFooter =
    QStringLiteral("Novos módulos (Música, Calendário, Notas, Timers e outros) aparecerão aqui conforme forem adicionados.");
inline const QString moveUp = QStringLiteral("Mover para cima");
inline const QString moveDown = QStringLiteral("Mover para baixo");
inline const QString visible = QStringLiteral("Visível");
inline const QString restoreOrder = QStringLiteral("Restaurar ordem padrão");
inline const QString media = QStringLiteral("Mídia");
inline const QString showMediaWhenCollapsed = QStringLiteral("Mostrar música tocando no notch recolhido");
inline const QString agenda = QStringLiteral("Agenda");
inline const QString googleCalendar = QStringLiteral("Google Agenda");
inline const QString connect = QStringLiteral("Conectar…");
inline const QString eventAlert = QStringLiteral("Avisar antes dos compromissos");
inline const QString noAlert = QStringLiteral("Não avisar");
inline const QString shelfAndCaptures = QStringLiteral("Prateleira e capturas");
inline const QString shelfClean = QStringLiteral("Limpar a prateleira após");
inline const QString never = QStringLiteral("Nunca");
inline const QString capturesFolder = QStringLiteral("Pasta das capturas");
inline const QString change = QStringLiteral("Alterar…");
inline const QString screenshotFormat = QStringLiteral("Formato das capturas");
inline const QString copyScreenshot = QStringLiteral("Copiar a captura para o clipboard");
inline const QString recordSystemAudio = QStringLiteral("Gravar áudio do sistema");
inline const QString recordMicrophone = QStringLiteral("Gravar microfone");
inline const QString homeCards = QStringLiteral("Cartões do Início");
inline const QString homeCardsFooter = QStringLiteral(
    "Música tocando, foco em andamento, reunião em menos de 15 min, gravação, bateria baixa e tarefas atrasadas "
    "sobem para o começo quando a primeira opção está ativa.");
inline const QString promoteActive = QStringLiteral("Trazer para o começo o que está acontecendo agora");
inline const QString alwaysFirst = QStringLiteral("sempre primeiro");
inline const QString timersAndPomodoro = QStringLiteral("Timers e Pomodoro");
inline const QString timerSound = QStringLiteral("Tocar som ao terminar");
inline const QString autoAdvance = QStringLiteral("Iniciar a próxima etapa automaticamente");
// Data
inline const QString configuration = QStringLiteral("Configurações");
inline const QString exportSettings = QStringLiteral("Exportar…");
inline const QString importSettings = QStringLiteral("Importar…");
inline const QString restoreDefaults = QStringLiteral("Restaurar padrões…");
inline const QString restoreQuestion = QStringLiteral("Restaurar todas as configurações para o padrão?");
inline const QString restore = QStringLiteral("Restaurar");
inline const QString exportName = QStringLiteral("VeltoDeck-configuracoes.json");
inline const QString jsonFilter = QStringLiteral("JSON (*.json)");
inline const QString exported = QStringLiteral("Configurações exportadas.");
inline const QString exportFailed = QStringLiteral("Falha ao exportar: ");
inline const QString imported = QStringLiteral("Configurações importadas.");
inline const QString restored = QStringLiteral("Configurações restauradas.");
inline const QString reading = QStringLiteral("Lendo o arquivo…");
inline const QString storage = QStringLiteral("Armazenamento");
inline const QString appData = QStringLiteral("Dados do app");
inline const QString cache = QStringLiteral("Cache");
inline const QString temporaryFiles = QStringLiteral("Temporários");
inline const QString clean = QStringLiteral("Limpar");
inline const QString showInFileManager = QStringLiteral("Mostrar no gerenciador de arquivos");
inline const QString cleaned = QStringLiteral("Cache e temporários removidos.");
inline const QString cleanFailed = QStringLiteral("Falha ao limpar: ");
// Followed by the movies' names, joined by ", ".
inline const QString keptRecordings = QStringLiteral(" Os trechos não salvos destas gravações foram mantidos: ");
inline const QString activityHistory = QStringLiteral("Histórico de atividade");
inline const QString keepFor = QStringLiteral("Manter por");
inline const QString records = QStringLiteral("Registros");
inline const QString clearActivity = QStringLiteral("Limpar histórico…");
inline const QString clearActivityQuestion = QStringLiteral("Apagar o histórico de atividade?");
inline const QString erase = QStringLiteral("Apagar");
// Privacy
// Says only what is true of this program: it does use the network for the services the user sets up.
inline const QString privacyStatement = QStringLiteral(
    "O Velto Deck acompanha a posição do cursor para reagir ao notch (nada é gravado) e, se ativado, guarda o "
    "histórico do clipboard apenas neste computador. Só usa a rede para os serviços que você configurar (e-mail, "
    "agendas, Google Agenda) e para buscar a capa do álbum indicada pelo player.");
inline const QString permissions = QStringLiteral("Permissões");
inline const QString permissionsFooter = QStringLiteral(
    "Cada permissão só é solicitada quando você usar o recurso que depende dela. Negar uma permissão desativa "
    "apenas aquele recurso.");
inline const QString allow = QStringLiteral("Permitir…");
inline const QString openSettings = QStringLiteral("Abrir Ajustes");
inline const QString usedBy = QStringLiteral("Usada por: ");
// Followed by the kind's use and a full stop.
inline const QString notUsed = QStringLiteral("Ainda não utilizada nesta versão — nenhum pedido será feito. Futuro uso: ");
inline const QString notifications = QStringLiteral("Notificações");
inline const QString sendTestNotification = QStringLiteral("Enviar notificação de teste");
inline const QString testTitle = QStringLiteral("Velto Deck");
inline const QString testBody = QStringLiteral("As notificações estão funcionando.");
inline const QString protection = QStringLiteral("Proteção dos dados");
inline const QString protectionFooter = QStringLiteral(
    "Arquivos guardados como cópia na prateleira e as capturas salvas na sua pasta continuam como arquivos "
    "normais, para poderem ser abertos em outros apps. Apagar o item do chaveiro do sistema torna os dados "
    "criptografados ilegíveis.");
inline const QString clipboard = QStringLiteral("Clipboard");
inline const QString clipboardFooter = QStringLiteral(
    "Conteúdo marcado como confidencial pelos apps (ex.: campos de senha) e os gerenciadores de senha listados "
    "nunca são guardados.");
inline const QString keepClipboard = QStringLiteral("Guardar histórico do clipboard");
inline const QString pauseMonitoring = QStringLiteral("Pausar monitoramento");
inline const QString itemLimit = QStringLiteral("Limite de itens");
inline const QString ignoredApps = QStringLiteral("Apps ignorados");
inline const QString addApp = QStringLiteral("Adicionar app…");
inline const QString removeApp = QStringLiteral("Remover");
inline const QString storedItems = QStringLiteral(" itens guardados");
inline const QString clearClipboard = QStringLiteral("Apagar histórico…");
inline const QString clearClipboardQuestion = QStringLiteral("Apagar o histórico do clipboard?");
inline const QString clearExceptKept = QStringLiteral("Apagar, exceto fixados e coleções");
inline const QString clearAll = QStringLiteral("Apagar tudo");
// About
inline const QString versionPrefix = QStringLiteral("Versão ");
inline const QString updates = QStringLiteral("Atualizações");
inline const QString noUpdateFeed =
    QStringLiteral("Esta cópia foi compilada sem o endereço de atualizações (versão de desenvolvimento).");
inline const QString thirdParty = QStringLiteral("Componentes de terceiros");
inline const QString seeLicences = QStringLiteral("Ver licenças");
}  // namespace settings_texts

// The sidebar's title and symbol of a pane; with no pane, the general one's.
QString paneTitle(std::optional<SettingsPane> pane);
QString paneSymbol(SettingsPane pane);

// The label of a count picker's option n.
enum class CountUnit {
    days,           // "1 dia", "7 dias"
    minutesBefore,  // "15 min antes"
    plain,          // "200"
};
QString countLabel(std::int64_t n, CountUnit unit);

// The options of the Modules pane's count pickers, their first entry for 0 being the pane's own.
const std::vector<std::int64_t>& eventAlertOptions();  // 0, 1, 5, 10, 15, 30
const std::vector<std::int64_t>& shelfCleanOptions();  // 0, 1, 3, 7, 30

// A slider over a range of seconds in fixed steps.
struct DelayScale {
    double minimum;
    double maximum;
    double step;

    int steps() const;
    // The slider position of a stored value: the nearest step, a value outside the range (or not
    // a number) pinned to the nearer end.
    int position(double seconds) const;
    double value(int position) const;
};
inline constexpr DelayScale hoverDelayScale{0.0, 0.6, 0.04};
inline constexpr DelayScale closeDelayScale{0.1, 2.0, 0.1};

// "120 ms": the hover delay, truncated to whole milliseconds, of the value as the slider shows it.
QString hoverDelayText(double seconds);
// "0.5 s": the close delay with one decimal and a point, of the value as the slider shows it.
QString closeDelayText(double seconds);

// The detail line of a screen: "1920 × 1080 px · sem notch", or "… · notch de 200 × 32 px".
QString screenDetail(const ScreenDescriptor& screen);

// The options of "Mostrar o notch em", in order: the three general ones (the divider follows
// them), the listed screens, and the stored screen when it is not listed.
struct DisplayModeOption {
    QString label;
    DisplayMode mode;
    bool operator==(const DisplayModeOption&) const = default;
};
inline constexpr int displayModeGeneralOptions = 3;
std::vector<DisplayModeOption> displayModeOptions(const std::vector<ScreenDescriptor>& screens,
                                                  const DisplayMode& stored);
// Whether the screen's row shows "Em uso" for the stored choice.
bool isScreenInUse(const ScreenDescriptor& screen, const DisplayMode& stored,
                   const std::vector<ScreenDescriptor>& screens);

// The whole list of ids with the one at `index` swapped with its neighbour `step` (−1 or +1)
// away; none when that neighbour lies outside the list.
std::optional<std::vector<QString>> movedOrder(const std::vector<QString>& ids, int index, int step);
// The hidden list after a visibility switch: every copy of `id` removed, then, when hiding, one
// appended.
std::vector<QString> withVisibility(const std::vector<QString>& hidden, const QString& id, bool visible);

// The Home cards as the Modules pane lists them: the user's order (each card once), without the
// shelf card, the music card first.
std::vector<HomeCard> listedHomeCards(const AppSettings& settings);
// The ids of the listed cards with the one at `index` swapped with its neighbour `step` away;
// none past either end or above the music card.
std::optional<std::vector<QString>> movedHomeCards(const std::vector<HomeCard>& listed, int index, int step);

// The stepper rows of "Timers e Pomodoro".
struct StepperRule {
    QString prefix;
    QString suffix;
    int minimum;
    int maximum;
    int step;
    QString label(std::int64_t value) const { return prefix + QString::number(value) + suffix; }
};
const StepperRule& focusStepper();
const StepperRule& shortBreakStepper();
const StepperRule& longBreakStepper();
const StepperRule& cyclesStepper();

// What one key press does to a recording, from the stored key code of the key's unshifted symbol
// (none for a key outside the table), whether the key is itself a modifier, and the held
// modifiers: Escape (53) cancels whatever is held, a modifier key alone does nothing, a key outside
// the table beeps and records on, an acceptable combination is recorded, any other asks for a
// modifier.
struct RecordedKey {
    enum class Kind { cancel, ignore, outside, refuse, accept };
    Kind kind;
    KeyCombo combo;  // accept only
    bool operator==(const RecordedKey&) const = default;
};
RecordedKey recordKey(std::optional<quint32> keyCode, bool modifierKey, KeyCombo::Modifiers modifiers);

// The look of a permission's badge and the one button its row offers.
enum class BadgeTint { secondary, green, red, orange };
BadgeTint badgeTint(const PermissionStatus& status);
enum class PermissionAction { none, allow, openSettings };
// "Permitir…" only for a kind in use that was never read or asked; "Abrir Ajustes" when refused.
PermissionAction permissionAction(PermissionKind kind, const PermissionStatus& status);
// "Usada por: Agenda", or the line of a kind this version never asks for.
QString usageLine(PermissionKind kind);
// The line under the notification test for its outcome.
QString notificationTestMessage(const SendResult& result);

// The options of the clipboard's and the activity history's pickers.
const std::vector<std::int64_t>& clipboardItemLimits();  // 50, 100, 200, 500, 1000
const std::vector<std::int64_t>& clipboardRetentions();  // 1, 7, 30, 90
const std::vector<std::int64_t>& activityRetentions();   // 1, 7, 30
// The ignored applications with `id` added at the end, unless it is already listed.
std::vector<QString> withIgnoredApp(const std::vector<QString>& ids, const QString& id);

// "Versão 0.1.0 (3f2a9c1)": "dev" for an empty version, "—" for an unknown build.
QString versionLine(const QString& version, const QString& build);

// The message line after an import that worked: "Configurações importadas." or
// "Importadas; 3 preferência(s) inválida(s) mantiveram o padrão.".
QString importMessage(std::size_t invalidKeys);

}  // namespace velto
