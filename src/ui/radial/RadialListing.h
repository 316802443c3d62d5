#pragma once

// The radial menu's texts: its rings' titles and centres, its items' titles, hints and reasons
// for being off, and what its jobs report, with the rules that write the texts holding a count,
// a name or a key.
//
//   radial_texts::convertTo("PNG");                // "Converter para PNG"
//   radial_texts::withKeys("Nova pasta", keys);     // "Nova pasta  " and the keys

#include <QString>

namespace velto {

namespace radial_texts {
inline const QString appName = QStringLiteral("Velto Deck");
inline const QString ellipsis = QStringLiteral("…");

// The rings.
inline const QString general = QStringLiteral("Geral");
inline const QString apps = QStringLiteral("Apps");
inline const QString music = QStringLiteral("Música");
inline const QString captures = QStringLiteral("Capturas");
inline const QString fileManager = QStringLiteral("Gerenciador de arquivos");
inline const QString myRing = QStringLiteral("Meu anel");
QString actionCount(qsizetype count);

// The file manager's selection.
inline const QString readingSelection = QStringLiteral("Lendo a seleção do gerenciador de arquivos…");
inline const QString selectFiles = QStringLiteral("Selecione arquivos no gerenciador de arquivos");
inline const QString selectImages = QStringLiteral("Selecione imagens no gerenciador de arquivos");
inline const QString nothingSelected = QStringLiteral("Nada selecionado");
QString selectedCount(qsizetype count);

// The file manager's ring.
inline const QString copyPath = QStringLiteral("Copiar caminho");
inline const QString pathCopied = QStringLiteral("Caminho copiado");
inline const QString pathsCopied = QStringLiteral(" caminhos copiados");  // after the count
inline const QString compress = QStringLiteral("Compactar");
inline const QString extract = QStringLiteral("Extrair");
inline const QString extractHint = QStringLiteral("Extrair aqui");
inline const QString extracting = QStringLiteral("Extraindo");
inline const QString extracted = QStringLiteral("Extraído");
inline const QString share = QStringLiteral("Compartilhar");
inline const QString information = QStringLiteral("Informações");
inline const QString newFolder = QStringLiteral("Nova pasta");
inline const QString quickLook = QStringLiteral("Visualizar");
inline const QString quickLookHint = QStringLiteral("Visualização rápida");
inline const QString shelf = QStringLiteral("Mesa");
inline const QString shelfHint = QStringLiteral("Guardar no notch (Mesa)");
inline const QString keptOnShelf = QStringLiteral("Guardado na Mesa");
inline const QString itemsOnShelf = QStringLiteral(" itens na Mesa");  // after the count
// A title and the keys that do the same, as a hint.
QString withKeys(const QString& title, const QString& keys);

// What the selection's kind offers.
inline const QString pdfs = QStringLiteral("PDFs");
inline const QString images = QStringLiteral("imagens");
inline const QString videos = QStringLiteral("vídeos");
inline const QString compressFiles = QStringLiteral("Comprimir");
QString compressHint(const QString& what);
QString compressionLevelHint(const QString& level);
QString imageCompressionHint(const QString& level, int percent);
// The image compression's levels and their badges.
inline const QString lightLevel = QStringLiteral("Leve");
inline const QString lightBadge = QStringLiteral("LEV");
inline const QString mediumLevel = QStringLiteral("Média");
inline const QString mediumBadge = QStringLiteral("MÉD");
inline const QString strongLevel = QStringLiteral("Forte");
inline const QString strongBadge = QStringLiteral("FOR");
inline const QString compressingPDF = QStringLiteral("Comprimindo PDF");
inline const QString compressingImages = QStringLiteral("Comprimindo imagens");
inline const QString imageCompressed = QStringLiteral("Imagem comprimida");
QString imagesCompressed(qsizetype count);
inline const QString pdfAlreadySmallest = QStringLiteral("O PDF já está no menor tamanho");
QString nothingToReduce(const QString& level);
QString pdfsSmaller(qsizetype count, int saving);
QString sizeChange(const QString& before, const QString& after);
QString unchangedCount(qsizetype count);
inline const QString convert = QStringLiteral("Converter");
QString convertHint(const QString& what);
QString convertTo(const QString& format);
QString convertingTo(const QString& format);
inline const QString noTextRecognition = QStringLiteral("Reconhecimento de texto indisponível.");
inline const QString filesConverted = QStringLiteral(" arquivos");    // after the count
inline const QString imagesExported = QStringLiteral(" imagens");     // after the count
QString pdfConvertedTo(const QString& format);
inline const QString merge = QStringLiteral("Combinar");
QString mergeHint(qsizetype count);
inline const QString merging = QStringLiteral("Combinando PDFs");
inline const QString merged = QStringLiteral("PDFs combinados");
inline const QString pagesToJPG = QStringLiteral("Páginas em JPG");
inline const QString pagesToJPGHint = QStringLiteral("Cada página vira uma imagem");
inline const QString exportingPages = QStringLiteral("Exportando páginas");
inline const QString pagesExported = QStringLiteral("Páginas exportadas em JPG");
inline const QString createPDF = QStringLiteral("Criar PDF");
inline const QString createPDFOfImage = QStringLiteral("Criar PDF da imagem");
QString joinImagesHint(qsizetype count);
inline const QString creatingPDF = QStringLiteral("Criando PDF");
inline const QString pdfCreated = QStringLiteral("PDF criado");
inline const QString badgeHEVC = QStringLiteral("HEVC");
inline const QString badge1080 = QStringLiteral("1080");
inline const QString badge720 = QStringLiteral("720");
inline const QString badgeSmallest = QStringLiteral("MIN");
inline const QString convertingVideo = QStringLiteral("Convertendo vídeo");
inline const QString videoConverted = QStringLiteral("Vídeo convertido");
QString videosConverted(qsizetype count);
inline const QString moreActions = QStringLiteral("Mais ações");
inline const QString moreActionsHint = QStringLiteral("Todas as ferramentas no notch");
// Converting images, from the catalog's item.
inline const QString convertOnlyImages = QStringLiteral("Converter funciona com imagens");
QString convertImagesHint(qsizetype count);
QString convertImagesTo(qsizetype count, const QString& format);
QString imageConvertedTo(const QString& format);
QString imagesConvertedTo(qsizetype count, const QString& format);

// The catalog's items.
inline const QString captureHint = QStringLiteral("Captura de tela");
inline const QString capture = QStringLiteral("Captura");
inline const QString region = QStringLiteral("Região");
inline const QString window = QStringLiteral("Janela");
inline const QString wholeScreen = QStringLiteral("Tela inteira");
inline const QString record = QStringLiteral("Gravar");
inline const QString colourPicker = QStringLiteral("Conta-gotas");
inline const QString colourPickerHint = QStringLiteral("Conta-gotas (copia a cor)");
inline const QString copyLastHint = QStringLiteral("Copiar o item anterior do clipboard");
inline const QString historyEmpty = QStringLiteral("Nada no histórico ainda");
inline const QString clipboardHint = QStringLiteral("Histórico do clipboard");
inline const QString newNoteHint = QStringLiteral("Nova nota rápida");
inline const QString shelfItemHint = QStringLiteral("Arquivos no notch (Mesa)");
inline const QString pomodoroHint = QStringLiteral("Iniciar foco");
inline const QString searchHint = QStringLiteral("Buscar em tudo");
inline const QString nextMeetingHint = QStringLiteral("Entrar na próxima reunião");
inline const QString systemGroup = QStringLiteral("Sistema");

// The music ring and item.
inline const QString openPlayer = QStringLiteral("Abrir player");
QString openPlayerNamed(const QString& player);
QString trackHint(const QString& title, const QString& artist);
inline const QString previous = QStringLiteral("Anterior");
inline const QString next = QStringLiteral("Próxima");
inline const QString play = QStringLiteral("Tocar");
inline const QString pause = QStringLiteral("Pausar");
inline const QString volume = QStringLiteral("Volume");
QString volumeHint(int percent);
inline const QString quieter = QStringLiteral("Mais baixo");
inline const QString louder = QStringLiteral("Mais alto");
inline const QString timeJump = QStringLiteral("Tempo");
inline const QString timeHint = QStringLiteral("Voltar ou avançar");
inline const QString back15 = QStringLiteral("−15 s");
inline const QString back15Hint = QStringLiteral("Voltar 15 s");
inline const QString forward15 = QStringLiteral("+15 s");
inline const QString forward15Hint = QStringLiteral("Avançar 15 s");
inline const QString noPlayerTime = QStringLiteral("Este player não informa o tempo");
inline const QString noPlayer = QStringLiteral("Abra o player de música ou o Spotify");
inline const QString nothingPlaying = QStringLiteral("Nada tocando");
inline const QString playerHint = QStringLiteral("Player de música ou Spotify");
// The player face's time while the player tells none.
inline const QString noPosition = QStringLiteral("—");

// The desktop's items.
inline const QString keyboardLanguage = QStringLiteral("Idioma do teclado");
inline const QString oneKeyboardLanguage = QStringLiteral("Só há um idioma de teclado ativo");
inline const QString unknownLayout = QStringLiteral("?");
QString keyboardHint(const QString& current, const QString& next);
inline const QString hideOthers = QStringLiteral("Ocultar outros apps");
inline const QString darkModeFailed = QStringLiteral("Não foi possível mudar a aparência");
inline const QString dockFailed = QStringLiteral("Não foi possível mudar o Dock");
inline const QString desktopIconsFailed = QStringLiteral("Não foi possível mudar os ícones da Mesa");
}  // namespace radial_texts

}  // namespace velto
