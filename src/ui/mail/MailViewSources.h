#pragma once

namespace velto {

class ActivityCenter;
class AppCommands;
class Clock;
class MailBannerState;
class MailService;
class Pasteboard;
class SettingsStore;
class Workspace;

// What the mail views (the Mail module's and the new-mail banner) read and act on.
struct MailViewSources {
    MailService* mail = nullptr;
    MailBannerState* banner = nullptr;
    SettingsStore* settings = nullptr;
    ActivityCenter* activity = nullptr;  // the module's: "E-mail conectado"
    Workspace* workspace = nullptr;      // web mail, replies, sign-in links, app-password pages
    Pasteboard* pasteboard = nullptr;    // copied codes
    AppCommands* commands = nullptr;     // the banner's: a click opens the Mail module
    Clock* clock = nullptr;
};

}  // namespace velto
