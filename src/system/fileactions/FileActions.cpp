#include "system/fileactions/FileActions.h"

#include "core/files/FileLooks.h"
#include "platform/Pasteboard.h"
#include "platform/Workspace.h"

#include <QStringList>

namespace velto {

QString description(FileActionError error) {
    switch (error) {
    case FileActionError::noSuchFile: return QStringLiteral("O arquivo não existe.");
    case FileActionError::readUnknown: return QStringLiteral("Não foi possível abrir o arquivo.");
    case FileActionError::readNoPermission:
        return QStringLiteral("Não foi possível abrir o arquivo porque você não tem permissão para vê-lo.");
    }
    return {};
}

namespace {

NotchAction::Result failure(FileActionError error) { return std::unexpected(description(error)); }

QStringList filePaths(const std::vector<DroppedItem>& items) {
    QStringList paths;
    for (const DroppedItem& item : items)
        if (item.kind() == DroppedItem::Kind::file) paths << item.url().toLocalFile();
    return paths;
}

}  // namespace

void OpenItemAction::perform(const std::vector<DroppedItem>& items, Completion done) {
    if (items.empty() || items.front().kind() == DroppedItem::Kind::text) return done(failure(FileActionError::readUnknown));
    if (!m_workspace.open(items.front().url())) return done(failure(FileActionError::readNoPermission));
    done(ActionOutcome{QStringLiteral("Abrindo…"), symbol(), FeedbackStyle::success, true});
}

void RevealInFinderAction::perform(const std::vector<DroppedItem>& items, Completion done) {
    // As far as the file looks know: a file on a share that stopped answering is never waited for.
    QList<QUrl> present;
    for (const QString& path : filePaths(items))
        if (FileLooks::shared().look(path).mayExist()) present << QUrl::fromLocalFile(path);
    if (present.isEmpty()) return done(failure(FileActionError::noSuchFile));
    m_workspace.reveal(present);
    done(ActionOutcome{QStringLiteral("Aberto no gerenciador de arquivos"), symbol(), FeedbackStyle::success, true});
}

void CopyPathAction::perform(const std::vector<DroppedItem>& items, Completion done) {
    const QStringList paths = filePaths(items);
    m_pasteboard.setText(paths.join(QLatin1Char('\n')));
    const QString message = paths.size() == 1 ? QStringLiteral("Caminho copiado")
                                              : QString::number(paths.size()) + QStringLiteral(" caminhos copiados");
    done(ActionOutcome{message, symbol(), FeedbackStyle::success, false});
}

void CopyContentAction::perform(const std::vector<DroppedItem>& items, Completion done) {
    QStringList lines;
    for (const DroppedItem& item : items) {
        switch (item.kind()) {
        case DroppedItem::Kind::file: lines << item.url().toLocalFile(); break;
        case DroppedItem::Kind::link: lines << item.url().toString(QUrl::FullyEncoded); break;
        case DroppedItem::Kind::text: lines << item.text(); break;
        }
    }
    m_pasteboard.setText(lines.join(QLatin1Char('\n')));
    done(ActionOutcome{QStringLiteral("Copiado"), symbol(), FeedbackStyle::success, false});
}

}  // namespace velto
