#pragma once

// Where a form's results go: the folder symbol and the current choice ("Mesma pasta", "Pasta No
// Notch" or the chosen folder's name); a click lists "Downloads", the sources' own folder and
// "Escolher pasta…", whose chooser opens at the chosen folder, else at the first source's folder.
// No destination means beside each source.
//
//   std::optional<QString> destination;                     // owned by the form
//   auto* menu = new DestinationMenu(kit::Binding<std::optional<QString>>::to(destination), context, false);

#include "ui/kit/HoverButton.h"
#include "ui/kit/Observable.h"
#include "ui/modules/shelf/forms/ToolContext.h"

#include <optional>

class QMenu;

namespace velto {

class DestinationMenu : public kit::HoverButton {
    Q_OBJECT
public:
    using Destination = std::optional<QString>;

    DestinationMenu(kit::Binding<Destination> destination, const ToolContext& context, bool sourceInNotch,
                    QWidget* parent = nullptr);

    void setSourceInNotch(bool inNotch);
    bool sourceInNotch() const { return m_sourceInNotch; }
    // Re-reads the destination (after the form changed it).
    void refresh();
    QString title() const;
    QString help() const;
    // The menu a click opens (for tests: its actions do what a click on them does).
    QMenu* makeMenu();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void set(Destination destination);

    kit::Binding<Destination> m_destination;
    ToolModel m_model;
    QString m_firstSource;  // empty: the form has no files
    bool m_sourceInNotch;
};

}  // namespace velto
