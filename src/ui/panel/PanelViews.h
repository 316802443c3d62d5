#pragma once

// The views the notch panel hosts from folders above it: the drop tray of the Mesa module, the
// search panel of ui/search and the new-mail banner of ui/mail. Those folders include the panel's
// views, so the panel cannot make them itself: one class in app/ does (AppPanelViews).

#include <QtGlobal>

class QWidget;

namespace velto {

struct MailMessage;
class NotchViewModel;

class PanelViews {
public:
    virtual ~PanelViews() = default;

    // The drop tray: the zones while a drag hovers the notch, the items after a drop on "Ações".
    virtual QWidget* makeDropTray(NotchViewModel& model, bool dragging) = 0;
    // The in-panel search over the panel's query.
    virtual QWidget* makeSearchPanel(NotchViewModel& model) = 0;
    // The new-mail banner for `message`, with the count of the others that came with it.
    virtual QWidget* makeMailBanner(const MailMessage& message, qint64 extra) = 0;
};

}  // namespace velto
