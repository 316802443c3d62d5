#include "ui/support/AppCommands.h"

namespace velto {

namespace {
class NoCommands final : public AppCommands {
public:
    void openSettings(std::optional<SettingsPane>, const QString& = {}) override {}
    void showNotch() override {}
    void openModule(const QString&) override {}
    bool isPanelOpen() const override { return false; }
    void openSearch() override {}
    void openFilesInNotch(const QList<QUrl>&) override {}
    void openRadial() override {}
    void closePanel() override {}
    SystemWindowHold holdOpenForSystemWindow() override { return {}; }
    void quit() override {}
    void openStudio(const QString&) override {}
    void openRecordingBar() override {}
};
}  // namespace

AppCommands& noAppCommands() {
    static NoCommands none;
    return none;
}

}  // namespace velto
