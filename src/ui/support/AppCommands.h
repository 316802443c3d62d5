#pragma once

// The application's commands that views, modules and windows give without knowing who carries
// them out: the notch, the settings window, the search, the radial menu. One object implements
// them for the whole application and is handed to whatever needs it; a test hands its own.
//
//   commands.openSettings(SettingsPane::data);
//   commands.openSettings(SettingsPane::dazezAdezu, profile.id);
//   if (!commands.isPanelOpen()) commands.showNotch();
//   {
//       const auto hold = commands.holdOpenForSystemWindow();   // the panel stays open under it
//       QFileDialog::getExistingDirectory(...);
//   }                                                         // released however the block ends

#include "core/activity/PanelPresence.h"
#include "core/settings/SettingsPane.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>
#include <utility>

class QWidget;

namespace velto {

struct TrayToolForm;

// Keeps the notch panel open while a window of the system (a folder chooser, a prompt, a menu)
// that a view opened is up. Released when destroyed, or earlier by release(); a dialog that
// throws or returns early therefore never leaves the panel pinned open. Movable, not copyable;
// an empty hold (default-made) holds nothing.
class [[nodiscard]] SystemWindowHold {
public:
    SystemWindowHold() = default;
    // A hold that runs `release` once, when it ends.
    template <typename Release>
    static SystemWindowHold releasing(Release release) {
        SystemWindowHold hold;
        hold.m_end = std::make_unique<End<Release>>(std::move(release));
        return hold;
    }
    SystemWindowHold(SystemWindowHold&&) noexcept = default;
    SystemWindowHold& operator=(SystemWindowHold&&) noexcept = default;
    ~SystemWindowHold() = default;

    void release() { m_end.reset(); }
    bool isHolding() const { return m_end != nullptr; }

private:
    struct EndBase {
        virtual ~EndBase() = default;
    };
    template <typename Release>
    struct End final : EndBase {
        explicit End(Release r) : release(std::move(r)) {}
        ~End() override { release(); }
        Release release;
    };
    std::unique_ptr<EndBase> m_end;
};

class AppCommands : public PanelPresence {
public:
    virtual ~AppCommands() = default;

    // Opens the settings window, on `pane` when one is given; a `selection` asks that pane to
    // select it as it comes on screen (a profile id for the Dazez Adezu pane).
    virtual void openSettings(std::optional<SettingsPane> pane, const QString& selection = {}) = 0;
    // Opens the notch panel.
    virtual void showNotch() = 0;
    // Opens the panel on the module with that id.
    virtual void openModule(const QString& moduleID) = 0;
    // Whether any notch panel is open: isPanelOpen(), of PanelPresence.
    virtual void openSearch() = 0;
    // Shows those files in the notch's drop tray.
    virtual void openFilesInNotch(const QList<QUrl>& files) = 0;
    // Opens the radial menu at the pointer.
    virtual void openRadial() = 0;
    // The pointer rests on a button that opens the radial menu: it readies its opening ahead.
    virtual void prepareRadial() {}
    // Closes the panel (the `dismiss` event): the panel the caller lies in when the commands are
    // a panel's, every open one when they are the application's.
    virtual void closePanel() = 0;
    // Keeps the panel open until the hold ends; holds may overlap, the last one's end lets go.
    virtual SystemWindowHold holdOpenForSystemWindow() = 0;
    // Ends the application.
    virtual void quit() = 0;
    // Opens a screen recording in the recording studio's editor.
    virtual void openStudio(const QString& videoPath) = 0;
    // Opens the recording bar, from which a screen recording starts.
    virtual void openRecordingBar() = 0;

    // The editors the drop tray and the captures open, which the application builds. While one is
    // not offered, the tray logs "… ainda não está disponível" and stays as it is, and the
    // captures offer no "Editar".
    enum class Editor { toolForm, annotation, pdfOrganizer };
    virtual bool offers(Editor) const { return false; }
    // The option form of a tray tool, shown in the tray in place of its tiles (the tray owns the
    // widget); none when none is made.
    virtual QWidget* makeToolForm(const TrayToolForm&) { return nullptr; }
    // Opens the annotation editor in a window of its own on one image; the notch has closed.
    // Reports an unreadable image itself ("Não foi possível abrir a imagem").
    virtual void annotate(const QUrl&) {}
    // Opens the PDF page organiser on one PDF; the notch has closed. Reports a PDF it cannot open.
    virtual void organizePDF(const QUrl&) {}
};

// Commands that do nothing, isPanelOpen answering false: what a view holds until it is given
// the application's (tests, the gallery).
AppCommands& noAppCommands();

}  // namespace velto
