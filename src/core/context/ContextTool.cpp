#include "core/context/ContextTool.h"

namespace velto {

ContextTool json::Decoder<ContextTool>::decode(const Json& j) {
    const auto raw = json::decode<std::string>(j);
    if (auto tool = json::fromRaw<ContextTool>(raw)) return *tool;
    if (raw == "recipes") return ContextTool::finderActions;
    throw json::CodingError("Ferramenta desconhecida: " + raw);
}

QString title(ContextTool tool) {
    switch (tool) {
    case ContextTool::captureRegion: return QStringLiteral("Capturar");
    case ContextTool::captureWindow: return QStringLiteral("Janela");
    case ContextTool::colorPicker: return QStringLiteral("Cor");
    case ContextTool::clipboard: return QStringLiteral("Clipboard");
    case ContextTool::shelf: return QStringLiteral("Prateleira");
    case ContextTool::newNote: return QStringLiteral("Nota");
    case ContextTool::notes: return QStringLiteral("Notas");
    case ContextTool::copyURL: return QStringLiteral("Copiar URL");
    case ContextTool::saveLink: return QStringLiteral("Guardar link");
    case ContextTool::finderActions: return QStringLiteral("Ações");
    case ContextTool::compressSelection: return QStringLiteral("ZIP");
    case ContextTool::timer: return QStringLiteral("Foco");
    case ContextTool::nextMeeting: return QStringLiteral("Reunião");
    case ContextTool::cameraPreview: return QStringLiteral("Câmera");
    case ContextTool::recordScreen: return QStringLiteral("Gravar");
    case ContextTool::search: return QStringLiteral("Buscar");
    case ContextTool::webShareScreen: return QStringLiteral("Compartilhar tela");
    }
    return {};
}

QString detail(ContextTool tool) {
    switch (tool) {
    case ContextTool::captureRegion: return QStringLiteral("Captura de uma região da tela");
    case ContextTool::captureWindow: return QStringLiteral("Captura de uma janela");
    case ContextTool::colorPicker: return QStringLiteral("Seletor de cor da tela (copia o HEX)");
    case ContextTool::clipboard: return QStringLiteral("Histórico do clipboard");
    case ContextTool::shelf: return QStringLiteral("Prateleira de arquivos");
    case ContextTool::newNote: return QStringLiteral("Nova nota rápida");
    case ContextTool::notes: return QStringLiteral("Notas e tarefas");
    case ContextTool::copyURL: return QStringLiteral("Copia o endereço da aba atual");
    case ContextTool::saveLink: return QStringLiteral("Guarda a aba atual na prateleira");
    case ContextTool::finderActions: return QStringLiteral("Ferramentas do Velto Deck para a seleção do gerenciador de arquivos");
    case ContextTool::compressSelection: return QStringLiteral("Compacta a seleção do gerenciador de arquivos em ZIP");
    case ContextTool::timer: return QStringLiteral("Pomodoro");
    case ContextTool::nextMeeting: return QStringLiteral("Próxima reunião (entra direto se estiver perto)");
    case ContextTool::cameraPreview: return QStringLiteral("Prévia da câmera");
    case ContextTool::recordScreen: return QStringLiteral("Gravar a tela");
    case ContextTool::search: return QStringLiteral("Busca unificada");
    case ContextTool::webShareScreen: return QStringLiteral("Apresentar a tela na chamada");
    }
    return {};
}

QString symbol(ContextTool tool) {
    switch (tool) {
    case ContextTool::captureRegion: return QStringLiteral("rectangle.dashed");
    case ContextTool::captureWindow: return QStringLiteral("macwindow");
    case ContextTool::colorPicker: return QStringLiteral("eyedropper");
    case ContextTool::clipboard: return QStringLiteral("doc.on.clipboard");
    case ContextTool::shelf: return QStringLiteral("tray.full");
    case ContextTool::newNote: return QStringLiteral("square.and.pencil");
    case ContextTool::notes: return QStringLiteral("note.text");
    case ContextTool::copyURL: return QStringLiteral("link");
    case ContextTool::saveLink: return QStringLiteral("bookmark");
    case ContextTool::finderActions: return QStringLiteral("wand.and.stars");
    case ContextTool::compressSelection: return QStringLiteral("doc.zipper");
    case ContextTool::timer: return QStringLiteral("timer");
    case ContextTool::nextMeeting: return QStringLiteral("video");
    case ContextTool::cameraPreview: return QStringLiteral("camera");
    case ContextTool::recordScreen: return QStringLiteral("record.circle");
    case ContextTool::search: return QStringLiteral("magnifyingglass");
    case ContextTool::webShareScreen: return QStringLiteral("rectangle.on.rectangle");
    }
    return {};
}

std::vector<ContextTool> toolsFor(const std::map<QString, std::vector<ContextTool>>& chosen,
                                  AppContextCategory category) {
    auto it = chosen.find(json::toRawQString(category));
    if (it != chosen.end()) return it->second;
    return defaultContextTools(category);
}

std::vector<ContextTool> defaultContextTools(AppContextCategory category) {
    using T = ContextTool;
    switch (category) {
    case AppContextCategory::design: return {T::captureRegion, T::colorPicker, T::clipboard, T::shelf};
    case AppContextCategory::browser: return {T::saveLink, T::copyURL, T::captureRegion, T::newNote, T::clipboard};
    case AppContextCategory::finder: return {T::finderActions, T::compressSelection, T::shelf, T::search};
    case AppContextCategory::code: return {T::clipboard, T::newNote, T::captureRegion, T::search, T::timer};
    case AppContextCategory::meeting: return {T::nextMeeting, T::newNote, T::timer, T::cameraPreview, T::recordScreen};
    case AppContextCategory::writing: return {T::newNote, T::clipboard, T::captureRegion, T::search, T::timer};
    case AppContextCategory::general: return {T::captureRegion, T::clipboard, T::newNote, T::shelf, T::search};
    }
    return {};
}

}  // namespace velto
