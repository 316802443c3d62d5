#pragma once

// The toolbar's texts: what its tools report in the activity feed and the colour pick's window,
// with the rule that writes a picked colour's report.
//
//   toolbar_texts::colourCopied("#1A2B3C");        // "Cor #1A2B3C copiada"

#include <QString>

namespace velto {

namespace toolbar_texts {
inline const QString failed = QStringLiteral("Não foi possível");
inline const QString linkCopied = QStringLiteral("Link copiado");
inline const QString linkSaved = QStringLiteral("Link guardado na prateleira");
inline const QString compressingSelection = QStringLiteral("Compactando seleção");
inline const QString zipCreated = QStringLiteral("ZIP criado");
// The archive of several selected files.
inline const QString archiveOfMany = QStringLiteral("Arquivos");
QString colourCopied(const QString& colour);
inline const QString shareButtonMissing = QStringLiteral("Botão de compartilhar não encontrado");
inline const QString shareRetry = QStringLiteral("Abra a janela da chamada e tente de novo.");
inline const QString shareNeedsAccess = QStringLiteral("Permita o Velto Deck em Configurações › Acessibilidade.");
inline const QString colourPickerTitle = QStringLiteral("Conta-gotas");
// A profile's key or menu command that failed.
inline const QString smartFailed = QStringLiteral("Dazez Adezu");
inline const QString menuCommandUnavailable = QStringLiteral("Comando indisponível agora");
inline const QString menuPathSeparator = QStringLiteral(" › ");
}  // namespace toolbar_texts

}  // namespace velto
