#pragma once

#include "ui/mail/MailViewSources.h"
#include "ui/notch/NotchModule.h"

namespace velto {

// The "mail" tab of the expanded panel: the connect form, or every account's inbox with its
// actions and recent sign-in codes. Everything comes from the mail service; the module keeps no
// mail state of its own.
class MailModule final : public NotchModule {
public:
    static const QString moduleID;
    // The form's width while no account exists; the panel's own once one does.
    static constexpr double kFormWidth = 600;

    explicit MailModule(const MailViewSources& sources);

    QString id() const override { return moduleID; }
    QString title() const override;
    QString symbol() const override;
    QWidget* makeView(const ModuleContext& context) override;
    std::optional<double> contentWidth() const override;

private:
    MailViewSources m_in;
};

}  // namespace velto
