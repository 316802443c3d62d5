#pragma once

// The extraction form: what extraction does and how it protects the user, and a run that starts
// one job per archive. Archives that all lie in the notch folder start with Downloads as their
// destination. A protected archive's job asks for its password and starts the next job with it.

#include "ui/modules/shelf/forms/ToolContext.h"

#include <QUrl>
#include <QWidget>

#include <optional>

namespace velto {

class RunBar;
class Workspace;

class ExtractForm : public QWidget {
    Q_OBJECT
public:
    // `trash` takes the extracted archives; `application`'s commands keep whatever panel is open
    // under the password prompt a job asks for once its own panel has closed.
    ExtractForm(ToolContext context, Workspace& trash, AppCommands& application, QWidget* parent = nullptr);

    // Whether every archive lies in the notch folder.
    bool inNotch() const { return m_context.inNotch(); }
    const std::optional<QString>& destination() const { return m_destination; }
    void setDestination(std::optional<QString> destination);
    // One job per archive, in order.
    void run();
    RunBar* runBar() const { return m_runBar; }

    // Starts the extraction job of one archive and collapses the notch. The job moves the archive
    // to the Trash when it is done; a password it needs is asked for and starts this again.
    static void extract(const QUrl& archive, const std::optional<QString>& destination,
                        const std::optional<QString>& password, const ToolContext& context, Workspace& trash,
                        AppCommands& application);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void appear();

    ToolContext m_context;
    Workspace& m_trash;
    AppCommands& m_application;
    std::optional<QString> m_destination;
    RunBar* m_runBar;
};

}  // namespace velto
