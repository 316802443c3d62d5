#include "core/context/ProfileCatalog.h"

#include <map>

namespace velto::ProfileCatalog {

namespace {

using M = KeyCombo::Modifiers;
constexpr M control = M::control;
constexpr M option = M::option;
constexpr M shift = M::shift;
constexpr M command = M::command;

ProfileItem keyItem(const char* title, const char* symbol, const char* key, M modifiers) {
    return ProfileItem(std::nullopt, QString::fromUtf8(title), QString::fromUtf8(symbol),
                       ProfileAction::shortcut(Shortcut(QString::fromUtf8(key), modifiers)));
}

// A catalogue profile written as its table: sections in order, each key with its place on the
// strip (1 first; 0 for none). Without any place given, the first eight keys are pinned.
class ProfileBuilder {
public:
    ProfileBuilder(const char* id, const char* name, std::vector<QString> bundleIDs,
                   std::vector<ProfileWidget> widgets = {})
        : m_id(QString::fromUtf8(id)), m_name(QString::fromUtf8(name)), m_bundleIDs(std::move(bundleIDs)),
          m_widgets(std::move(widgets)) {}

    ProfileBuilder& section(const char* title) {
        m_sections.emplace_back(QString::fromUtf8(title), std::vector<ProfileItem>{});
        return *this;
    }
    ProfileBuilder& key(const char* title, const char* symbol, const char* key, M modifiers, int pin = 0) {
        return item(keyItem(title, symbol, key, modifiers), pin);
    }
    ProfileBuilder& tool(ContextTool tool, int pin = 0) { return item(toolItem(tool), pin); }
    // The undo pair; `pin` places "Desfazer".
    ProfileBuilder& undo(int pin = 0) {
        item(ProfileCatalog::undo()[0], pin);
        return item(ProfileCatalog::undo()[1], 0);
    }

    AppProfile build() {
        std::optional<std::vector<QString>> pinned;
        if (!m_pins.empty()) {
            pinned.emplace();
            for (const auto& [place, id] : m_pins) pinned->push_back(id);
        }
        return AppProfile(m_id, m_name, m_bundleIDs, m_sections, m_widgets, pinned, true);
    }

private:
    ProfileBuilder& item(ProfileItem item, int pin) {
        if (pin > 0) m_pins[pin] = item.id;
        m_sections.back().items.push_back(std::move(item));
        return *this;
    }

    QString m_id;
    QString m_name;
    std::vector<QString> m_bundleIDs;
    std::vector<ProfileWidget> m_widgets;
    std::vector<ProfileSection> m_sections;
    std::map<int, QString> m_pins;
};

AppProfile photoshopProfile() {
    return ProfileBuilder("photoshop", "Photoshop", {"com.adobe.Photoshop"}, {ProfileWidget::adobeColors})
        .section("Ferramentas")
        .key("Mover", "arrow.up.and.down.and.arrow.left.and.right", "v", {}, 1)
        .key("Seleção", "rectangle.dashed", "m", {}, 2)
        .key("Laço", "lasso", "l", {})
        .key("Sel. rápida", "wand.and.rays", "w", {})
        .key("Cortar", "crop", "c", {})
        .key("Conta-gotas", "eyedropper", "i", {})
        .key("Recuperação", "bandage", "j", {})
        .key("Pincel", "paintbrush.pointed", "b", {}, 3)
        .key("Carimbo", "seal", "s", {})
        .key("Borracha", "eraser", "e", {}, 4)
        .key("Degradê", "square.bottomhalf.filled", "g", {})
        .key("Texto", "textformat", "t", {})
        .key("Caneta", "pencil.tip", "p", {})
        .key("Forma", "square.on.circle", "u", {})
        .key("Mão", "hand.raised", "h", {})
        .key("Zoom", "plus.magnifyingglass", "z", {})
        .section("Pincel")
        .key("Menor", "smallcircle.filled.circle", "[", {}, 5)
        .key("Maior", "largecircle.fill.circle", "]", {}, 6)
        .key("Mais suave", "circle.dotted", "[", {shift})
        .key("Mais duro", "circle.fill", "]", {shift})
        .section("Cores")
        .key("Inverter", "arrow.left.arrow.right", "x", {}, 7)
        .key("Padrão", "circle.lefthalf.filled", "d", {})
        .key("Másc. rápida", "theatermasks", "q", {})
        .section("Camadas e seleção")
        .key("Nova camada", "square.stack.3d.up.badge.automatic", "n", {shift, command})
        .key("Duplicar", "plus.square.on.square", "j", {command})
        .key("Agrupar", "folder", "g", {command})
        .key("Mesclar", "square.stack.3d.down.forward", "e", {command})
        .key("Transformar", "skew", "t", {command})
        .key("Desmarcar", "rectangle.slash", "d", {command})
        .key("Inverter sel.", "rectangle.inset.filled.and.person.filled", "i", {shift, command})
        .section("Visualizar")
        .key("Ajustar", "arrow.up.left.and.arrow.down.right", "0", {command})
        .key("100%", "1.magnifyingglass", "1", {command})
        .key("Réguas", "ruler", "r", {command})
        .section("Arquivo")
        .undo(8)
        .key("Salvar", "square.and.arrow.down", "s", {command})
        .key("Exportar como", "square.and.arrow.up", "w", {option, shift, command})
        .build();
}

AppProfile illustratorProfile() {
    return ProfileBuilder("illustrator", "Illustrator", {"com.adobe.illustrator"}, {ProfileWidget::adobeColors})
        .section("Ferramentas")
        .key("Seleção", "cursorarrow", "v", {}, 1)
        .key("Sel. direta", "cursorarrow.rays", "a", {}, 2)
        .key("Varinha", "wand.and.stars", "y", {})
        .key("Laço", "lasso", "q", {})
        .key("Caneta", "pencil.tip", "p", {}, 3)
        .key("Texto", "textformat", "t", {}, 4)
        .key("Retângulo", "rectangle", "m", {}, 5)
        .key("Elipse", "circle", "l", {})
        .key("Pincel", "paintbrush.pointed", "b", {})
        .key("Lápis", "pencil", "n", {})
        .key("Borracha", "eraser", "e", {shift})
        .key("Girar", "rotate.right", "r", {})
        .key("Escala", "arrow.up.left.and.arrow.down.right", "s", {})
        .key("Conta-gotas", "eyedropper", "i", {})
        .key("Constr. formas", "square.on.square.intersection.dashed", "m", {shift})
        .key("Prancheta", "rectangle.on.rectangle", "o", {shift})
        .key("Mão", "hand.raised", "h", {})
        .key("Zoom", "plus.magnifyingglass", "z", {})
        .section("Cores")
        .key("Trocar", "arrow.left.arrow.right", "x", {shift}, 6)
        .key("Preench./traço", "square.lefthalf.filled", "x", {})
        .key("Padrão", "circle.lefthalf.filled", "d", {})
        .key("Nenhuma", "circle.slash", "/", {})
        .section("Objeto")
        .key("Agrupar", "square.on.square", "g", {command}, 7)
        .key("Desagrupar", "square.on.square.dashed", "g", {shift, command})
        .key("Para frente", "square.3.layers.3d.top.filled", "]", {shift, command})
        .key("Para trás", "square.3.layers.3d.bottom.filled", "[", {shift, command})
        .key("Bloquear", "lock", "2", {command})
        .key("Ocultar", "eye.slash", "3", {command})
        .key("Máscara", "theatermask.and.paintbrush", "7", {command})
        .key("Contornar texto", "character.textbox", "o", {shift, command})
        .section("Visualizar")
        .key("Ajustar", "arrow.up.left.and.arrow.down.right", "0", {command})
        .key("Tudo", "rectangle.3.group", "0", {option, command})
        .key("Contorno", "square.dashed", "y", {command})
        .key("Réguas", "ruler", "r", {command})
        .key("Guias", "grid", ";", {command})
        .section("Arquivo")
        .undo(8)
        .key("Salvar", "square.and.arrow.down", "s", {command})
        .key("Exportar", "square.and.arrow.up", "e", {option, command})
        .build();
}

AppProfile afterEffectsProfile() {
    return ProfileBuilder("aftereffects", "After Effects", {"com.adobe.AfterEffects"})
        .section("Ferramentas")
        .key("Seleção", "cursorarrow", "v", {}, 1)
        .key("Mão", "hand.raised", "h", {})
        .key("Zoom", "plus.magnifyingglass", "z", {})
        .key("Girar", "rotate.right", "w", {})
        .key("Âncora", "scope", "y", {})
        .key("Máscara", "rectangle.dashed", "q", {})
        .key("Caneta", "pencil.tip", "g", {}, 2)
        .key("Texto", "textformat", "t", {command})
        .key("Pincel", "paintbrush.pointed", "b", {command})
        .section("Propriedades")
        .key("Posição", "arrow.up.and.down.and.arrow.left.and.right", "p", {}, 4)
        .key("Escala", "arrow.up.left.and.arrow.down.right", "s", {}, 5)
        .key("Rotação", "rotate.right", "r", {}, 6)
        .key("Opacidade", "circle.lefthalf.filled", "t", {}, 7)
        .key("Keyframes", "diamond", "u", {})
        .section("Linha do tempo")
        .key("Reproduzir", "play.fill", "space", {}, 3)
        .key("Dividir camada", "scissors", "d", {shift, command}, 8)
        .key("Pré-compor", "square.stack", "c", {shift, command})
        .key("Cortar início", "arrow.right.to.line", "[", {option})
        .key("Cortar fim", "arrow.left.to.line", "]", {option})
        .key("Sólido", "square.fill", "y", {command})
        .key("Fila de render", "film.stack", "m", {control, command})
        .section("Arquivo")
        .undo()
        .key("Salvar", "square.and.arrow.down", "s", {command})
        .build();
}

AppProfile figmaProfile() {
    return ProfileBuilder("figma", "Figma", {"com.figma.Desktop"})
        .section("Ferramentas")
        .key("Mover", "cursorarrow", "v", {}, 1)
        .key("Frame", "number", "f", {}, 2)
        .key("Retângulo", "rectangle", "r", {}, 3)
        .key("Elipse", "circle", "o", {})
        .key("Linha", "line.diagonal", "l", {})
        .key("Seta", "arrow.up.right", "l", {shift})
        .key("Caneta", "pencil.tip", "p", {}, 5)
        .key("Lápis", "pencil", "p", {shift})
        .key("Texto", "textformat", "t", {}, 4)
        .key("Mão", "hand.raised", "h", {})
        .key("Comentário", "bubble.left", "c", {})
        .tool(ContextTool::colorPicker, 8)
        .section("Objeto")
        .key("Agrupar", "square.on.square", "g", {command}, 6)
        .key("Desagrupar", "square.on.square.dashed", "g", {shift, command})
        .key("Frame da seleção", "number.square", "g", {option, command})
        .key("Auto layout", "rectangle.split.3x1", "a", {shift}, 7)
        .key("Componente", "diamond", "k", {option, command})
        .key("Máscara", "theatermask.and.paintbrush", "m", {control, command})
        .key("Espelhar H", "arrow.left.and.right.righttriangle.left.righttriangle.right", "h", {shift})
        .key("Espelhar V", "arrow.up.and.down.righttriangle.up.righttriangle.down", "v", {shift})
        .key("Bloquear", "lock", "l", {shift, command})
        .key("Ocultar", "eye.slash", "h", {shift, command})
        .section("Copiar")
        .key("Como PNG", "photo", "c", {shift, command})
        .key("Propriedades", "doc.on.doc", "c", {option, command})
        .key("Colar prop.", "doc.on.clipboard", "v", {option, command})
        .section("Visualizar")
        .key("Ajustar tudo", "arrow.up.left.and.arrow.down.right", "1", {shift})
        .key("Seleção", "scope", "2", {shift})
        .key("100%", "1.magnifyingglass", "0", {shift})
        .key("Réguas", "ruler", "r", {shift})
        .key("Grade", "grid", "g", {control})
        .key("Painéis", "sidebar.left", "\\", {command})
        .key("Ações rápidas", "command", "/", {command})
        .section("Histórico")
        .undo()
        .build();
}

AppProfile browsersProfile() {
    return ProfileBuilder("browsers", "Navegadores",
                          {"com.apple.Safari", "com.google.Chrome", "company.thebrowser.Browser",
                           "company.thebrowser.dia", "com.microsoft.edgemac", "com.brave.Browser",
                           "com.operasoftware.Opera", "com.vivaldi.Vivaldi", "org.mozilla.firefox",
                           "app.zen-browser.zen", "br.com.oobo.browser",
                           "firefox-esr", "firefox", "google-chrome", "chromium", "org.chromium.Chromium",
                           "microsoft-edge", "com.microsoft.Edge", "brave-browser", "opera", "com.opera.Opera",
                           "vivaldi-stable", "app.zen_browser.zen"})
        .section("Página")
        .key("Nova aba", "plus.square", "t", {command}, 3)
        .key("Reabrir aba", "arrow.uturn.backward.square", "t", {shift, command}, 4)
        .key("Recarregar", "arrow.clockwise", "r", {command}, 5)
        .key("Voltar", "chevron.left", "[", {command})
        .key("Avançar", "chevron.right", "]", {command})
        .key("Buscar", "magnifyingglass", "f", {command}, 6)
        .key("Favoritar", "star", "d", {command})
        .section("Velto Deck")
        .tool(ContextTool::copyURL, 1)
        .tool(ContextTool::saveLink, 2)
        .tool(ContextTool::captureRegion, 7)
        .tool(ContextTool::newNote)
        .section("Visualizar")
        .key("Mais zoom", "plus.magnifyingglass", "=", {command})
        .key("Menos zoom", "minus.magnifyingglass", "-", {command})
        .key("Zoom 100%", "1.magnifyingglass", "0", {command})
        .key("Desenvolvedor", "chevron.left.forwardslash.chevron.right", "i", {option, command})
        .key("Histórico", "clock", "y", {command})
        .build();
}

AppProfile finderProfile() {
    // The desktops' file managers take the same keys (sent with Ctrl): Nautilus, Thunar, Dolphin,
    // Nemo, Caja and PCManFM, by desktop entry and by window class.
    return ProfileBuilder("finder", "Gerenciador de arquivos",
                          {"com.apple.finder", "org.gnome.Nautilus", "nautilus", "thunar", "Thunar", "org.xfce.thunar",
                           "org.kde.dolphin", "dolphin", "nemo", "Nemo", "caja", "caja-browser", "Caja", "pcmanfm",
                           "Pcmanfm", "pcmanfm-qt"})
        .section("Velto Deck")
        .tool(ContextTool::finderActions, 1)
        .tool(ContextTool::compressSelection, 2)
        .tool(ContextTool::shelf)
        .section("Arquivos")
        .key("Nova pasta", "folder.badge.plus", "n", {shift, command}, 3)
        .key("Visual. rápida", "eye", "space", {}, 4)
        .key("Informações", "info.circle", "i", {command}, 5)
        .key("Duplicar", "plus.square.on.square", "d", {command})
        .key("Lixo", "trash", "delete", {command})
        .key("Ocultos", "eye.slash", ".", {shift, command}, 6)
        .section("Ir para")
        .key("Ir à pasta", "arrow.right.circle", "g", {shift, command}, 7)
        .key("Downloads", "arrow.down.circle", "l", {option, command})
        .key("Mesa", "menubar.dock.rectangle", "d", {shift, command})
        .key("Aplicativos", "square.grid.3x3", "a", {shift, command})
        .section("Visualizar")
        .key("Ícones", "square.grid.2x2", "1", {command})
        .key("Lista", "list.bullet", "2", {command})
        .key("Colunas", "rectangle.split.3x1", "3", {command})
        .key("Galeria", "rectangle.on.rectangle", "4", {command})
        .build();
}

AppProfile musicProfile() {
    return ProfileBuilder("music", "Música e Spotify", {"com.spotify.client", "com.apple.Music", "spotify", "com.spotify.Client"}, {ProfileWidget::media})
        .section("Reprodução")
        .key("Tocar/pausar", "playpause.fill", "space", {})
        .key("Anterior", "backward.fill", "left", {command})
        .key("Próxima", "forward.fill", "right", {command})
        .key("Volume +", "speaker.wave.3.fill", "up", {command})
        .key("Volume −", "speaker.wave.1.fill", "down", {command})
        .section("Biblioteca")
        .key("Buscar", "magnifyingglass", "f", {command})
        .build();
}

AppProfile codeProfile() {
    return ProfileBuilder("vscode", "VS Code e Cursor",
                          {"com.microsoft.VSCode", "com.todesktop.230313mzl4w4u92", "com.vscodium", "code",
                           "com.visualstudio.code", "cursor", "codium", "com.vscodium.codium"})
        .section("Editor")
        .key("Comandos", "command", "p", {shift, command})
        .key("Abrir arquivo", "doc.text.magnifyingglass", "p", {command})
        .key("Terminal", "terminal", "`", {control})
        .key("Barra lateral", "sidebar.left", "b", {command})
        .key("Buscar tudo", "magnifyingglass", "f", {shift, command})
        .key("Formatar", "text.alignleft", "f", {option, shift})
        .key("Comentar", "text.bubble", "/", {command})
        .key("Definição", "arrow.right.doc.on.clipboard", "f12", {})
        .key("Renomear", "character.cursor.ibeam", "f2", {})
        .key("Dividir", "rectangle.split.2x1", "\\", {command})
        .section("Velto Deck")
        .tool(ContextTool::clipboard)
        .tool(ContextTool::newNote)
        .tool(ContextTool::captureRegion)
        .section("Arquivo")
        .undo()
        .key("Salvar", "square.and.arrow.down", "s", {command})
        .build();
}

AppProfile assistantProfile() {
    return ProfileBuilder("assistant", "Assistente de IA", {kAssistantAppID})
        .section("Sessões")
        .key("Nova sessão", "square.and.pencil", "n", {command})
        .key("Pesquisar", "magnifyingglass", "k", {shift, command})
        .key("Comandos", "command", "k", {command})
        .key("Barra lateral", "sidebar.left", "b", {command})
        .key("Terminal", "terminal", "j", {command})
        .key("Arquivos", "folder", "f", {shift, command})
        .key("Alterações", "plusminus", "d", {shift, command})
        .key("Próxima sessão", "arrow.right.circle", "]", {shift, command})
        .key("Sessão anterior", "arrow.left.circle", "[", {shift, command})
        .key("Reabrir sessão", "arrow.uturn.backward.circle", "t", {shift, command})
        .key("Abrir pasta", "folder.badge.plus", "o", {shift, command})
        .key("Navegador", "globe", "b", {shift, command})
        .section("Velto Deck")
        .tool(ContextTool::captureRegion)
        .tool(ContextTool::clipboard)
        .tool(ContextTool::newNote)
        .build();
}

AppProfile zoomProfile() {
    return ProfileBuilder("zoom", "Zoom", {"us.zoom.xos", "Zoom", "us.zoom.Zoom"})
        .section("Reunião")
        .key("Microfone", "mic.slash", "a", {shift, command})
        .key("Câmera", "video.slash", "v", {shift, command})
        .key("Compartilhar", "rectangle.on.rectangle", "s", {shift, command})
        .key("Chat", "bubble.left.and.bubble.right", "h", {shift, command})
        .key("Participantes", "person.2", "u", {command})
        .key("Levantar mão", "hand.raised", "y", {option})
        .section("Velto Deck")
        .tool(ContextTool::newNote)
        .tool(ContextTool::timer)
        .tool(ContextTool::recordScreen)
        .build();
}

AppProfile meetWebProfile() {
    return ProfileBuilder("web.meet", "Google Meet", {})
        .section("Chamada")
        .key("Microfone", "mic.slash", "d", {command})
        .key("Câmera", "video.slash", "e", {command})
        .tool(ContextTool::webShareScreen)
        .key("Levantar mão", "hand.raised", "h", {control, command})
        .key("Chat", "bubble.left.and.bubble.right", "c", {control, command})
        .key("Pessoas", "person.2", "p", {control, command})
        .key("Legendas", "captions.bubble", "c", {})
        .section("Velto Deck")
        .tool(ContextTool::newNote)
        .tool(ContextTool::captureRegion)
        .build();
}

AppProfile teamsWebProfile() {
    return ProfileBuilder("web.teams", "Microsoft Teams", {})
        .section("Chamada")
        .key("Microfone", "mic.slash", "m", {shift, command})
        .key("Câmera", "video.slash", "o", {shift, command})
        .key("Levantar mão", "hand.raised", "k", {shift, command})
        .key("Compartilhar", "rectangle.on.rectangle", "e", {shift, command})
        .key("Sair", "phone.down", "h", {shift, command})
        .section("Velto Deck")
        .tool(ContextTool::newNote)
        .tool(ContextTool::captureRegion)
        .build();
}

AppProfile zoomWebProfile() {
    return ProfileBuilder("web.zoom", "Zoom (web)", {})
        .section("Chamada")
        .key("Microfone", "mic.slash", "a", {option})
        .key("Câmera", "video.slash", "v", {option})
        .key("Levantar mão", "hand.raised", "y", {option})
        .section("Velto Deck")
        .tool(ContextTool::newNote)
        .tool(ContextTool::captureRegion)
        .build();
}

struct Keyword {
    std::vector<const char*> words;
    const char* symbol;
};

// In order: the first keyword found decides, so "fechar" wins over "exportar".
const std::vector<Keyword>& keywords() {
    static const std::vector<Keyword> table{
        {{"recortar", "cut"}, "scissors"},
        {{"copiar", "copy"}, "doc.on.doc"},
        {{"colar", "paste"}, "doc.on.clipboard"},
        {{"desfazer", "undo"}, "arrow.uturn.backward"},
        {{"refazer", "redo"}, "arrow.uturn.forward"},
        {{"selecionar tudo", "select all"}, "selection.pin.in.out"},
        {{"localizar", "buscar", "pesquisar", "find", "search"}, "magnifyingglass"},
        {{"salvar", "save"}, "square.and.arrow.down"},
        {{"abrir", "open"}, "folder"},
        {{"novo", "nova", "new"}, "plus.square"},
        {{"fechar", "close"}, "xmark.square"},
        {{"imprimir", "print"}, "printer"},
        {{"exportar", "export", "compartilhar", "share"}, "square.and.arrow.up"},
        {{"duplicar", "duplicate"}, "plus.square.on.square"},
        {{"apagar", "excluir", "delete"}, "trash"},
        {{"zoom", "aumentar"}, "plus.magnifyingglass"},
        {{"diminuir"}, "minus.magnifyingglass"},
        {{"barra lateral", "sidebar"}, "sidebar.left"},
        {{"tela cheia", "full screen"}, "arrow.up.left.and.arrow.down.right"},
        {{"recarregar", "reload"}, "arrow.clockwise"},
        {{"terminal"}, "terminal"},
        {{"minimizar", "minimize"}, "minus.square"},
        {{"ajustes", "configurações", "settings", "preferências"}, "gearshape"},
    };
    return table;
}

}  // namespace

ProfileItem toolItem(ContextTool tool) {
    return ProfileItem(std::nullopt, title(tool), velto::symbol(tool), ProfileAction::tool(tool));
}

const std::vector<ProfileItem>& undo() {
    static const std::vector<ProfileItem> pair{
        keyItem("Desfazer", "arrow.uturn.backward", "z", command),
        keyItem("Refazer", "arrow.uturn.forward", "z", {shift, command}),
    };
    return pair;
}

const std::vector<AppProfile>& builtIn() {
    static const std::vector<AppProfile> profiles{
        photoshopProfile(), illustratorProfile(), afterEffectsProfile(), figmaProfile(), browsersProfile(),
        finderProfile(),    musicProfile(),       codeProfile(),         assistantProfile(), zoomProfile()};
    return profiles;
}

const AppProfile& meetWeb() {
    static const AppProfile profile = meetWebProfile();
    return profile;
}

const AppProfile& teamsWeb() {
    static const AppProfile profile = teamsWebProfile();
    return profile;
}

const AppProfile& zoomWeb() {
    static const AppProfile profile = zoomWebProfile();
    return profile;
}

const AppProfile& profile(const WebMeeting& meeting) {
    switch (meeting.service) {
    case WebMeeting::Service::meet: return meetWeb();
    case WebMeeting::Service::teams: return teamsWeb();
    case WebMeeting::Service::zoom: return zoomWeb();
    }
    return meetWeb();
}

AppProfile fallback(AppContextCategory category, const std::vector<ContextTool>& tools) {
    std::vector<ProfileItem> items;
    items.reserve(tools.size());
    for (ContextTool tool : tools) items.push_back(toolItem(tool));
    return AppProfile(QStringLiteral("fallback.") + json::toRawQString(category), title(category), {},
                      {ProfileSection(QStringLiteral("Velto Deck"), std::move(items))}, {}, std::nullopt, true);
}

QString symbol(const QString& menuTitle) {
    const QString lower = menuTitle.toLower();
    for (const Keyword& keyword : keywords())
        for (const char* word : keyword.words)
            if (lower.contains(QString::fromUtf8(word))) return QString::fromUtf8(keyword.symbol);
    return QStringLiteral("filemenu.and.selection");
}

}  // namespace velto::ProfileCatalog
