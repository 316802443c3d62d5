#pragma once

// What the Mesa module and the drop tray show, worked out without drawing: their texts, the
// titles of a drop, the items of the shelf, what the tools and actions aim at, the tiles' labels,
// where the files lie, and the titles of the results the tray posts.

#include "core/actions/DroppedItem.h"
#include "core/files/FileCategory.h"
#include "core/files/ShelfItem.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <optional>
#include <vector>

namespace velto {

class ShelfStore;

namespace shelf_texts {
inline const QString title = QStringLiteral("Mesa");
inline const QString symbol = QStringLiteral("tray.full");
inline const QString draggingTitle = QStringLiteral("Solte em Bluetooth, Ações ou No notch (guarda o arquivo aqui)");
inline const QString back = QStringLiteral("Voltar");
inline const QString close = QStringLiteral("Fechar (Esc)");
inline const QString airDrop = QStringLiteral("Bluetooth");
inline const QString airDropSubtitle = QStringLiteral("Enviar");
inline const QString actions = QStringLiteral("Ações");
inline const QString actionsWhileDragging = QStringLiteral("Não move");
inline const QString hintTitle = QStringLiteral("Solte aqui para ver as ações do arquivo");
inline const QString hintDetail = QStringLiteral("Converter, comprimir, extrair… O arquivo não sai do lugar.");
inline const QString fileSection = QStringLiteral("Arquivo");
inline const QString fileSectionColumn = QStringLiteral("ARQUIVO");
inline const QString zip = QStringLiteral("Compactar em ZIP");
inline const QString sendAirDrop = QStringLiteral("Enviar por Bluetooth");
inline const QString moveToDesktop = QStringLiteral("Mover para a Mesa do computador");
inline const QString moveToTrash = QStringLiteral("Mover para o Lixo");
inline const QString share = QStringLiteral("Compartilhar…");
inline const QString noShareService = QStringLiteral("Nenhum serviço de compartilhamento");
inline const QString open = QStringLiteral("Abrir");
inline const QString reveal = QStringLiteral("Mostrar no gerenciador de arquivos");
inline const QString returnToFolder = QStringLiteral("Tirar do notch (devolver para %1)");
inline const QString copyToTrash = QStringLiteral("Tirar do notch (vai para o Lixo)");
inline const QString takeOffShelf = QStringLiteral("Tirar da Mesa");
inline const QString inNotch = QStringLiteral("No notch");
inline const QString severalFolders = QStringLiteral("Várias pastas");
inline const QString openFolder = QStringLiteral("Abrir a pasta no gerenciador de arquivos");
inline const QString hintChoose = QStringLiteral("Clique para escolher · arraste para tirar");
inline const QString hintBack = QStringLiteral("Clique de novo para voltar a todos");
inline const QString tileTooltipTail =
    QStringLiteral(" — clique para escolher, clique direito para ações, arraste para uma pasta para mover, "
                   "clique duplo para abrir");
inline const QString moveFolderPrompt = QStringLiteral("Mover para esta pasta");
inline const QString source = QStringLiteral("smartdrop");
// A file whose place (a network share, a removable drive) does not answer.
inline const QString unavailable = QStringLiteral("Indisponível: o local do arquivo não responde");
// The running file work, in Activity and beside the collapsed notch.
inline const QString duplicating = QStringLiteral("Duplicando");
inline const QString moving = QStringLiteral("Movendo");
inline const QString movingToDesktop = QStringLiteral("Movendo para a Mesa");
}  // namespace shelf_texts

namespace ShelfListing {

enum class Mode { dragging, result, shelf };

// The title of the drop's kinds: "Imagem", "3 PDFs", "Vários tipos"... ("Itens" without files,
// "Escolha um arquivo" for nothing). Only files are counted.
QString kindTitle(const std::vector<DroppedItem>& items);
// The header of a result: "1 imagem · 2,1 MB", "3 itens", "Link", "Texto"; the size as far as the
// file looks know it.
QString summary(const std::vector<DroppedItem>& items);
// The count and the counted noun: "1 PDF", "3 imagens".
QString plural(FileCategory category, qint64 count);

// The shelf's entries as tray items, in shelf order: files that resolve (standardised), links,
// texts; each item once.
std::vector<DroppedItem> shelfItems(const ShelfStore& shelf);
// The one selected file when it is among the items; else all of them.
std::vector<DroppedItem> targetItems(const std::vector<DroppedItem>& items, const std::optional<QUrl>& selected);
QList<QUrl> fileURLs(const std::vector<DroppedItem>& items);

// A tile's label: the file's name, the link's host (the whole address without one), a text's
// first 40 characters; its tooltip.
QString tileLabel(const DroppedItem& item);
QString tileTooltip(const DroppedItem& item);

// The files' place for the dropped-files area's header: "No notch" (also for no files),
// "Em <folder>", "Várias pastas".
bool allInNotch(const QList<QUrl>& files, const ShelfStore& shelf);
QString location(const QList<QUrl>& files, const ShelfStore& shelf);

// The shelf entry that holds a tray item: the first of equal content (files by resolved path).
std::optional<ShelfItem> shelfEntry(const DroppedItem& item, const ShelfStore& shelf);
// The menu entry that takes an entry off the shelf, and whether it is destructive.
std::pair<QString, bool> removalEntry(const ShelfItem& entry, const ShelfStore& shelf);

// The titles of the results, by count.
QString duplicatedTitle(qsizetype count);
QString movedTitle(qsizetype count);
QString desktopTitle(qsizetype count);
QString trashTitle(qsizetype count);

}  // namespace ShelfListing
}  // namespace velto
