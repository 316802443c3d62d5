#include "core/context/AppContextCategory.h"

namespace velto {

QString title(AppContextCategory category) {
    switch (category) {
    case AppContextCategory::design: return QStringLiteral("Design");
    case AppContextCategory::browser: return QStringLiteral("Navegador");
    case AppContextCategory::finder: return QStringLiteral("Gerenciador de arquivos");
    case AppContextCategory::code: return QStringLiteral("Código");
    case AppContextCategory::meeting: return QStringLiteral("Reunião");
    case AppContextCategory::writing: return QStringLiteral("Escrita");
    case AppContextCategory::general: return QStringLiteral("Outros apps");
    }
    return {};
}

QString symbol(AppContextCategory category) {
    switch (category) {
    case AppContextCategory::design: return QStringLiteral("paintbrush.pointed");
    case AppContextCategory::browser: return QStringLiteral("safari");
    case AppContextCategory::finder: return QStringLiteral("folder");
    case AppContextCategory::code: return QStringLiteral("chevron.left.forwardslash.chevron.right");
    case AppContextCategory::meeting: return QStringLiteral("video");
    case AppContextCategory::writing: return QStringLiteral("doc.text");
    case AppContextCategory::general: return QStringLiteral("app");
    }
    return {};
}

const std::vector<KnownApplications>& knownApplications() {
    using C = AppContextCategory;
    // No file manager joins `finder`: none hands its selection to another program, so a file
    // manager stays among the other applications, whose tools all work.
    static const std::vector<KnownApplications> table{
        {C::design,
         {"com.figma.Desktop", "com.bohemiancoding.sketch3", "com.adobe.Photoshop", "com.adobe.illustrator",
          "com.adobe.InDesign", "com.seriflabs.affinity", "com.pixelmatorteam.pixelmator", "com.canva.CanvaDesktop",
          "com.framer.electron", "com.lunarmimi.lunacy"}},
        {C::browser,
         {"com.apple.Safari", "com.google.Chrome", "org.mozilla.firefox", "company.thebrowser.Browser",
          "com.microsoft.edgemac", "com.brave.Browser", "com.operasoftware.Opera", "com.vivaldi.Vivaldi",
          "com.kagi.kagimacOS", "app.zen-browser.zen", "company.thebrowser.dia", "br.com.oobo.browser",
          // The same browsers here (Chrome's, Brave's and Vivaldi's Flatpak ids equal their Mac ones).
          "firefox-esr", "firefox", "google-chrome", "chromium", "org.chromium.Chromium", "microsoft-edge",
          "com.microsoft.Edge", "brave-browser", "opera", "com.opera.Opera", "vivaldi-stable", "app.zen_browser.zen"}},
        {C::finder, {"com.apple.finder", "com.binarynights.ForkLift", "com.cocoatech.PathFinder"}},
        {C::code,
         {"com.apple.dt.Xcode", "com.microsoft.VSCode", "com.todesktop.230313mzl4w4u92", "dev.zed.Zed",
          "com.jetbrains.", "com.sublimetext.", "com.apple.Terminal", "com.googlecode.iterm2", "dev.warp.Warp-Stable",
          "com.github.GitHubClient", "com.panic.Nova", kAssistantAppID,
          // JetBrains' and Sublime Text's Flatpaks fall under the prefixes; Zed's id is the same.
          "code", "com.visualstudio.code", "cursor", "sublime_text", "org.gnome.Terminal", "org.kde.konsole"}},
        {C::meeting,
         {"us.zoom.xos", "com.microsoft.teams", "com.microsoft.teams2", "com.cisco.webexmeetingsapp",
          "com.apple.FaceTime", "com.hnc.Discord", "com.tinyspeck.slackmacgap", "com.loom.desktop",
          "Zoom", "us.zoom.Zoom", "discord", "com.discordapp.Discord", "slack", "com.slack.Slack"}},
        {C::writing,
         {"com.apple.iWork.Pages", "com.microsoft.Word", "notion.id", "md.obsidian", "net.shinyfrog.bear",
          "com.apple.Notes", "com.ulyssesapp.mac", "com.apple.TextEdit", "com.craft.craft",
          "md.obsidian.Obsidian", "obsidian", "org.gnome.TextEditor"}},
    };
    return table;
}

bool idEntryMatches(const QString& entry, const QString& bundleID) {
    if (entry.endsWith(QLatin1Char('.'))) return bundleID.startsWith(entry);
    return bundleID == entry;
}

AppContextCategory categoryFor(const QString& bundleID, const std::map<QString, AppContextCategory>& overrides) {
    if (auto it = overrides.find(bundleID); it != overrides.end()) return it->second;
    for (const KnownApplications& known : knownApplications())
        for (const QString& entry : known.entries)
            if (idEntryMatches(entry, bundleID)) return known.category;
    return AppContextCategory::general;
}

}  // namespace velto
