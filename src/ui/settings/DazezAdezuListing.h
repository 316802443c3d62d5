#pragma once

// What the "Dazez Adezu" pane shows and does to the stores, worked out without drawing: its
// texts, the key the shortcut editor accepts, the detail line of a key, which profile the pane
// selects, and the edits of profiles and of the fallback tools.

#include "core/context/AppContextCategory.h"
#include "core/context/AppProfile.h"
#include "core/context/ContextTool.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace velto {

class ProfileStore;
struct AppSettings;

namespace dazez_texts {
inline const QString footer = QStringLiteral(
    "Ao passar o cursor no notch aparecem as ferramentas do programa em uso (navegadores, editores, Figma e os "
    "outros programas com perfil). Os botões enviam os atalhos do próprio programa ou acionam itens do menu dele. "
    "Tudo fica neste computador.");
inline const QString enabled = QStringLiteral("Mostrar as ferramentas do programa em uso");
inline const QString sides = QStringLiteral("Seta ao lado do notch abre as ferramentas");
inline const QString right = QStringLiteral("À direita");
inline const QString both = QStringLiteral("Dos dois lados");
inline const QString shortcutsAndMenus = QStringLiteral("Atalhos e menus");
inline const QString trusted = QStringLiteral("Acessibilidade permitida");
inline const QString allowAccessibility = QStringLiteral("Permitir Acessibilidade…");
// Profile editor
inline const QString profile = QStringLiteral("Perfil");
inline const QString program = QStringLiteral("Programa");
inline const QString customised = QStringLiteral(" (personalizado)");
inline const QString apps = QStringLiteral("Apps");
inline const QString newProfile = QStringLiteral("Novo perfil para um app…");
inline const QString deleteProfile = QStringLiteral("Apagar perfil");
inline const QString restoreOriginal = QStringLiteral("Restaurar original");
inline const QString strip = QStringLiteral("Faixa (ao passar o cursor)");
inline const QString stripFooter = QStringLiteral("Até 9 botões cabem na faixa; todos aparecem na aba Ferramentas.");
inline const QString emptyStrip = QStringLiteral("Nenhum botão na faixa. Use a tachinha nos botões abaixo.");
inline const QString addKey = QStringLiteral("Adicionar botão");
inline const QString shortcutKey = QStringLiteral("Atalho de teclado…");
inline const QString toolKey = QStringLiteral("Ferramenta do Velto Deck");
inline const QString menuKeyHint = QStringLiteral(
    "Para adicionar um comando de menu, abra o programa e use a tachinha em Ferramentas › Menus no notch.");
inline const QString myKeys = QStringLiteral("Meus botões");
// Key row
inline const QString shortcutDetail = QStringLiteral("Atalho ");
inline const QString menuDetail = QStringLiteral("Menu: ");
inline const QString menuJoiner = QStringLiteral(" › ");
inline const QString toolDetail = QStringLiteral("Velto Deck: ");
inline const QString unpin = QStringLiteral("Tirar da faixa");
inline const QString pin = QStringLiteral("Mostrar na faixa");
inline const QString removeKey = QStringLiteral("Remover do perfil");
// Shortcut editor
inline const QString newShortcut = QStringLiteral("Novo atalho");
inline const QString keyName = QStringLiteral("Nome do botão");
inline const QString keyNamePlaceholder = QStringLiteral("Ex.: Pincel");
inline const QString key = QStringLiteral("Tecla");
inline const QString keyPlaceholder = QStringLiteral("b, [, 0, space, left, f5…");
inline const QString icon = QStringLiteral("Ícone");
inline const QString cancel = QStringLiteral("Cancelar");
inline const QString add = QStringLiteral("Adicionar");
// Applications without a profile
inline const QString fallback = QStringLiteral("Apps sem perfil");
inline const QString fallbackFooter = QStringLiteral(
    "Programas sem perfil mostram estas ferramentas, conforme o tipo, e os comandos de menu que você mais usa neles.");
inline const QString kind = QStringLiteral("Tipo");
inline const QString addTool = QStringLiteral("Adicionar ferramenta");
inline const QString ignored = QStringLiteral("Não mostrar em");
inline const QString addApp = QStringLiteral("Adicionar app…");
}  // namespace dazez_texts

// The icons the shortcut editor offers, "keyboard" first.
const QStringList& shortcutSymbols();

// The key the shortcut editor stores for what was typed: a named key whatever its case, in its own
// spelling ("PageUp" is "pageUp"); else the text in lower case when that is a function key ("F5"
// is "f5") or one character as the user sees it (a single blank included); none otherwise.
std::optional<QString> acceptedKey(const QString& typed);

// The stored modifiers of the editor's switches: Ctrl is the command bit, Alt option, Shift shift.
KeyCombo::Modifiers editorModifiers(bool ctrl, bool alt, bool shift);

// The key the editor saves: the name as typed, or the shortcut as shown when no name is typed;
// none when the key is refused.
std::optional<ProfileItem> shortcutItem(const QString& name, const QString& symbol, const QString& typed,
                                        KeyCombo::Modifiers modifiers);

// The line under a key's title: "Atalho Ctrl+B", "Menu: Arquivo › Exportar", "Velto Deck: …".
QString itemDetail(const ProfileItem& item);

// The entry of the profile picker: the name, " (personalizado)" behind a changed built-in one.
QString profileEntry(const AppProfile& profile, bool modified);

// Which profile the pane selects as it comes on screen: a profile handed over by the Tools module
// (taken once: the field is emptied), else the current selection, else the profile of the
// application in front, else the first of the list (empty when there is none).
QString chooseSelection(std::optional<QString>& focusProfileID, const QString& selection,
                        const std::optional<QString>& frontBundleID, const ProfileStore& profiles);

// The selection after a profile was deleted: the first of the list as it stands now.
QString selectionAfterDeletion(const std::vector<AppProfile>& profiles);

// The profile "Novo perfil para um app…" selects: the one that already serves the application,
// else a new empty one named `name`.
QString profileForApp(ProfileStore& profiles, const QString& bundleID, const QString& name);

// A key added here goes to "Meus botões", pinned while fewer than 9 keys are.
inline constexpr std::size_t kStripKeys = 9;
void addKeyToProfile(ProfileStore& profiles, const QString& profileID, const ProfileItem& item);
// Swaps the strip key at `position` with its neighbour `step` (−1 or +1) away; the strip keeps
// only ids that name a key. Past either end nothing changes.
void moveStripKey(ProfileStore& profiles, const QString& profileID, int position, int step);

// The key a tool of the Velto Deck makes: id "t:" and the tool.
ProfileItem toolItem(ContextTool tool);

// Edits the category's fallback tools: the first edit starts from the built-in list, and the result
// is stored under the category even when empty.
void editTools(AppSettings& settings, AppContextCategory category,
               const std::function<void(std::vector<ContextTool>&)>& change);
// The tools "Adicionar ferramenta" offers: those not yet in the list, in their own order.
std::vector<ContextTool> addableTools(const std::vector<ContextTool>& list);

}  // namespace velto
