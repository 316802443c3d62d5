#include "ui/menubar/StatusMenu.h"

#include <functional>

namespace velto {

namespace {

struct Row {
    std::function<bool(const StatusMenuState&)> shown;  // none: always
    std::function<QString(const StatusMenuState&)> title;
    const char* symbol;
    const char* key;  // with the primary modifier
    std::optional<StatusMenuAction> action;
    // A global shortcut's text, for the shortcut column.
    std::function<std::optional<QString>(const StatusMenuState&)> global = {};
};

const auto always = std::function<bool(const StatusMenuState&)>();
auto text(const char* t) {
    return [t](const StatusMenuState&) { return QString::fromUtf8(t); };
}
const Row separator{{}, {}, "", "", std::nullopt};
const auto notRecording = [](const StatusMenuState& s) { return !s.recording; };

// One row per entry, in menu order: the table is the menu, so that each entry's place, condition
// and action read together.
const std::vector<Row>& rows() {
    static const std::vector<Row> table{
        {always, text("Abrir painel"), "", "", StatusMenuAction::openPanel,
         [](const StatusMenuState& s) { return s.panelShortcut; }},
        {[](const StatusMenuState& s) { return s.userHidden; }, text("Mostrar o notch"), "eye", "",
         StatusMenuAction::toggleHidden},
        {[](const StatusMenuState& s) { return !s.userHidden; }, text("Ocultar o notch"), "eye.slash", "",
         StatusMenuAction::toggleHidden},
        separator,
        {[](const StatusMenuState& s) { return s.recording; }, text("Parar gravação"), "", "",
         StatusMenuAction::stopRecording},
        {[](const StatusMenuState& s) { return s.recording && s.paused; }, text("Retomar gravação"), "", "",
         StatusMenuAction::togglePause},
        {[](const StatusMenuState& s) { return s.recording && !s.paused; }, text("Pausar gravação"), "", "",
         StatusMenuAction::togglePause},
        {notRecording, text("Capturar região"), "", "", StatusMenuAction::captureRegion},
        {notRecording, text("Capturar janela"), "", "", StatusMenuAction::captureWindow},
        {notRecording, text("Capturar tela inteira"), "", "", StatusMenuAction::captureScreen},
        {always, text("Buscar…"), "", "", StatusMenuAction::openSearch,
         [](const StatusMenuState& s) { return s.searchShortcut; }},
        separator,
        {always, text("Ajustes…"), "", ",", StatusMenuAction::openSettings},
        {[](const StatusMenuState& s) { return s.updaterStarted && s.pendingVersion.has_value(); },
         [](const StatusMenuState& s) { return QStringLiteral("Instalar a versão ") + *s.pendingVersion + QStringLiteral("…"); },
         "arrow.down.circle.fill", "", StatusMenuAction::checkForUpdates},
        {[](const StatusMenuState& s) { return s.updaterStarted && !s.pendingVersion.has_value(); },
         text("Procurar atualizações…"), "", "", StatusMenuAction::checkForUpdates},
        separator,
        {always, text("Sair do Velto Deck"), "", "Q", StatusMenuAction::quit},
    };
    return table;
}

}  // namespace

std::vector<StatusMenuEntry> statusMenuEntries(const StatusMenuState& state) {
    std::vector<StatusMenuEntry> entries;
    for (const Row& row : rows()) {
        if (!row.action) {
            if (!entries.empty() && !entries.back().isSeparator()) entries.push_back({});
            continue;
        }
        if (row.shown && !row.shown(state)) continue;
        StatusMenuEntry entry;
        entry.title = row.title(state);
        entry.symbol = QString::fromLatin1(row.symbol);
        if (*row.key) entry.key = QKeySequence(QStringLiteral("Ctrl+") + QLatin1String(row.key));
        if (const std::optional<QString> global = row.global ? row.global(state) : std::nullopt) {
            const QKeySequence key = QKeySequence::fromString(*global, QKeySequence::PortableText);
            if (!key.isEmpty() && key.toString(QKeySequence::NativeText) == *global) entry.key = key;
            else entry.title += QLatin1Char('\t') + *global;
        }
        entry.action = row.action;
        entries.push_back(std::move(entry));
    }
    if (!entries.empty() && entries.back().isSeparator()) entries.pop_back();
    return entries;
}

}  // namespace velto
