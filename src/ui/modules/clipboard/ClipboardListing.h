#pragma once

// What the Clipboard module shows, worked out without drawing: its texts, the filter, the content
// it shows for a state, the strip's card width and fade, the module's width, and each card's
// lines, help and menu.

#include "core/clipboard/ClipCollection.h"
#include "core/clipboard/ClipItem.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <optional>
#include <vector>

namespace velto {

namespace clipboard_texts {
inline const QString title = QStringLiteral("Clipboard");
inline const QString symbol = QStringLiteral("doc.on.clipboard");
inline const QString searchPlaceholder = QStringLiteral("Buscar no histórico");
inline const QString all = QStringLiteral("Tudo");
inline const QString collections = QStringLiteral("Coleções");
inline const QString collectionsHelp = QStringLiteral("Memória de trabalho: reúna itens de um projeto em uma coleção");
inline const QString wholeHistory = QStringLiteral("Todo o histórico");
inline const QString newCollection = QStringLiteral("Nova coleção…");
inline const QString pause = QStringLiteral("Pausar monitoramento");
inline const QString resume = QStringLiteral("Retomar monitoramento");
inline const QString disabledTitle = QStringLiteral("Histórico desativado");
inline const QString disabledMessage = QStringLiteral("Ative o histórico do clipboard em Ajustes › Privacidade.");
inline const QString openSettings = QStringLiteral("Abrir ajustes");
inline const QString nothingCopied = QStringLiteral("Nada copiado ainda");
inline const QString nothingFound = QStringLiteral("Nada encontrado");
inline const QString pausedMessage = QStringLiteral("O monitoramento está pausado.");
inline const QString emptyMessage = QStringLiteral(
    "Textos, links, cores, imagens e arquivos que você copiar aparecem aqui. Gerenciadores de senha são ignorados.");
inline const QString stripHelp =
    QStringLiteral("Clique para copiar · clique secundário para fixar, favoritar ou adicionar a uma coleção");
inline const QString copied = QStringLiteral("Copiado");
inline const QString copiedSymbol = QStringLiteral("doc.on.clipboard.fill");
inline const QString source = QStringLiteral("clipboard");
// The new-collection prompt.
inline const QString promptTitle = QStringLiteral("Nova coleção");
inline const QString promptInfo = QStringLiteral("Reúna textos, links, cores e imagens de um projeto.");
inline const QString promptPlaceholder = QStringLiteral("Nome da coleção");
inline const QString create = QStringLiteral("Criar");
inline const QString cancel = QStringLiteral("Cancelar");
// The card's menu.
inline const QString pin = QStringLiteral("Fixar");
inline const QString unpin = QStringLiteral("Desafixar");
inline const QString favorite = QStringLiteral("Favoritar");
inline const QString unfavorite = QStringLiteral("Remover dos favoritos");
inline const QString reveal = QStringLiteral("Mostrar no gerenciador de arquivos");
inline const QString openLink = QStringLiteral("Abrir link");
inline const QString remove = QStringLiteral("Remover");
// "Excluir “Projeto”".
QString deleteCollection(const QString& name);
}  // namespace clipboard_texts

// The header's filter: everything, one kind, or the favourites.
struct ClipFilter {
    enum class Case { all, kind, favorites };
    Case which = Case::all;
    ClipKind kind = ClipKind::text;  // for `kind` only

    static ClipFilter everything() { return {}; }
    static ClipFilter of(ClipKind kind) { return {Case::kind, kind}; }
    static ClipFilter favorites() { return {Case::favorites, ClipKind::text}; }
    bool operator==(const ClipFilter& other) const {
        return which == other.which && (which != Case::kind || kind == other.kind);
    }
    // The kind the store is asked for: none for `all` and `favorites`.
    std::optional<ClipKind> kindFilter() const {
        return which == Case::kind ? std::optional<ClipKind>(kind) : std::nullopt;
    }
};

// The seven segments in order: (value, title, symbol).
struct ClipFilterOption {
    ClipFilter value;
    QString title;
    std::optional<QString> symbol;
};
std::vector<ClipFilterOption> clipFilterOptions();

// The width the module asks of the panel: n cards of 150 with 8 between them, at least 560.
double clipboardContentWidth(qsizetype itemCount);

// The strip's cards for a width W and n cards: they widen equally to share W, from 150 up to 260
// (rounded down); when they do not fit at 150, every card is 150 and the strip fades its edge.
int clipCardWidth(double stripWidth, qsizetype cardCount);
bool clipStripFades(double stripWidth, qsizetype cardCount);

// What fills the content area, the first that applies.
struct ClipboardNotice {
    QString symbol;
    QString title;
    QString message;
    std::optional<QString> actionTitle;  // "Abrir ajustes" (the privacy pane)
    bool operator==(const ClipboardNotice&) const = default;
};
// None: the strip of cards.
std::optional<ClipboardNotice> clipboardNotice(bool enabled, bool paused, qsizetype storedCount,
                                               qsizetype filteredCount);

// The collections menu's label: the selected collection's name, else "Coleções".
QString collectionsLabel(const QList<ClipCollection>& collections, const std::optional<QUuid>& selected);
// Whether the selection names a collection of the store (the delete entry is shown then).
bool collectionExists(const QList<ClipCollection>& collections, const std::optional<QUuid>& selected);

// A card.
namespace clip_card {
// Its tooltip: the text's first 400 characters, else the files' paths a line each, else empty.
QString help(const ClipItem& item);
// The footer's name: the source application's, else the kind's title.
QString footerName(const ClipItem& item);
// A link's host as the address writes it; empty for text that is no address.
QString linkHost(const QString& text);
// The address "Abrir link" opens: an http or https address with a host; none otherwise.
std::optional<QUrl> openableLink(const ClipItem& item);
// A files card's caption: the one file's name, else "<n> arquivos".
QString filesCaption(const ClipItem& item);
// "1920×1080" when the entry knows its picture's size.
std::optional<QString> imageBadge(const ClipItem& item);
// The start of a long text, enough for six wrapped lines of any card: the preview never lays out
// more.
QString previewText(const QString& text);
}  // namespace clip_card

}  // namespace velto
