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

class ExtractForm : public QWidget {
    Q_OBJECT
public:
    explicit ExtractForm(ToolContext context, QWidget* parent = nullptr);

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
                        const std::optional<QString>& password, const ToolContext& context);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void appear();

    ToolContext m_context;
    std::optional<QString> m_destination;
    RunBar* m_runBar;
};

}  // namespace velto
