#pragma once

namespace velto {

class ActivityCenter;
class Clock;
class MailBannerState;
class MailService;
class Pasteboard;
class SettingsStore;
class Workspace;

// What the Mail module's views read and act on; every member is required.
struct MailViewSources {
    MailService* mail = nullptr;
    MailBannerState* banner = nullptr;
    SettingsStore* settings = nullptr;
    ActivityCenter* activity = nullptr;
    Workspace* workspace = nullptr;    // web mail, replies, sign-in links, app-password pages
    Pasteboard* pasteboard = nullptr;  // copied codes
    Clock* clock = nullptr;
};

}  // namespace velto
