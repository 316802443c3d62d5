#pragma once

// The Tools module's rules, computed without drawing: its texts, the widths of its cards and of
// its content, the header's profile state, and the application menu card's search, rows and pins.

#include "core/context/MenuCommand.h"
#include "core/context/ProfileItem.h"
#include "core/context/SmartContext.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace velto {

class ProfileStore;

namespace tools_texts {
inline const QString title = QStringLiteral("Ferramentas");
inline const QString symbol = QStringLiteral("square.grid.3x3.fill");
inline const QString emptySymbol = QStringLiteral("square.grid.3x3");
inline const QString switchedOff = QStringLiteral("O Dazez Adezu está desligado.");
inline const QString nothingInFront = QStringLiteral("Abra um programa para ver as ferramentas dele aqui.");
inline const QString customized = QStringLiteral("perfil personalizado");
inline const QString ready = QStringLiteral("perfil pronto");
inline const QString allowAccessibility = QStringLiteral("Permitir Acessibilidade");
inline const QString allowAccessibilityHelp =
    QStringLiteral("Os atalhos e comandos de menu precisam da permissão de Acessibilidade.");
inline const QString createProfile = QStringLiteral("Criar perfil");
inline const QString editProfile = QStringLiteral("Editar perfil");
inline const QString colors = QStringLiteral("Cores");
// The menu card.
inline const QString menusSection = QStringLiteral("Menus");
inline const QString mostUsed = QStringLiteral("MAIS USADOS");
inline const QString readingMenus = QStringLiteral("Lendo menus…");
inline const QString noMenus = QStringLiteral("Nenhum menu encontrado neste app");
inline const QString menusUnavailable = QStringLiteral("Menus indisponíveis sem Acessibilidade");
inline const QString noUseYet =
    QStringLiteral("Os comandos de menu que você usar neste app aparecem aqui, do mais usado para o menos usado.");
inline const QString alreadyInProfile = QStringLiteral("Já está no perfil");
inline const QString pinToStrip = QStringLiteral("Fixar na faixa do Dazez Adezu");
inline const QString commandSymbol = QStringLiteral("filemenu.and.selection");
}  // namespace tools_texts

namespace ToolsListing {

inline constexpr double kNoContextWidth = 560;
inline constexpr double kCardGap = 10;
inline constexpr double kColorsCardWidth = 300;
inline constexpr double kMenuCardWidth = 300;
inline constexpr int kKeyWidth = 56;
inline constexpr int kKeyHeight = 32;
inline constexpr int kGridSpacing = 4;
inline constexpr int kSectionMargin = 8;
inline constexpr double kCardRadius = 18;
inline constexpr std::size_t kResults = 12;

// Columns of a section's key grid: 2 up to 2 keys, else half the keys rounded up.
int columns(std::size_t keys);
double sectionWidth(std::size_t keys);
// The colour card: Photoshop or Illustrator in front (exact ids) with a profile asking for it.
bool showsColors(const SmartContext& context);
// Without a context 560; else the cards' widths and the gaps between them.
double contentWidth(const std::optional<SmartContext>& context);
// "sem perfil — ferramentas de escrita", "perfil personalizado" or "perfil pronto".
QString profileState(const SmartContext& context, bool modified);
QString emptyMessage(bool toolbarEnabled);

// ---- the application menu card ----
QString cardTitle(const QString& appName);
// Where the reading of an application's menus stands: under way (or not begun), ended, or
// impossible (no accessibility bus).
enum class MenuRead { reading, ended, unavailable };
// "Buscar entre 214 comandos" once commands are known; before that "Lendo menus…" only while a
// read runs, then what stopped it: none found, or no accessibility.
QString placeholder(std::size_t commands, MenuRead read);
QString noResult(const QString& query);
// The best 12 commands for the query over their paths joined by blanks, best first; equal scores
// keep menu order. The query is taken as typed.
std::vector<MenuCommand> search(const std::vector<MenuCommand>& commands, const QString& query);
// The key standing for a command: its id is the action's own ("m:" and the path).
ProfileItem commandItem(const QStringList& path);
// The most used commands' rows: each learned menu key's path, with the shortcut of the first
// command of the application that has that path.
std::vector<MenuCommand> mostUsed(const SmartContext& context, const std::vector<MenuCommand>& commands);
// Whether the application's own profile already holds the key.
bool isInProfile(const SmartContext& context, const ProfileItem& item);
// Adds the key to the section "Menus" of the application's own profile (made first when it has
// none) and pins it.
void pin(ProfileStore& profiles, const SmartContext& context, const ProfileItem& item);

}  // namespace ToolsListing

}  // namespace velto
