#pragma once

#include "core/actions/NotchAction.h"

namespace velto {

// The identity and availability of the four standard drop actions. What each one does needs the
// desktop (opening, revealing, the clipboard), so the classes that perform them derive from this.
class DropAction : public NotchAction {
public:
    enum class Kind {
        open,         // files.open: exactly one file or link
        reveal,       // files.reveal: only files
        copyPath,     // files.copyPath: only files
        copyContent,  // content.copy: no files
    };

    explicit DropAction(Kind kind) : m_kind(kind) {}

    Kind kind() const { return m_kind; }
    QString id() const override;
    QString title() const override;
    QString symbol() const override;
    bool isAvailable(const std::vector<DroppedItem>& items) const override;

private:
    Kind m_kind;
};

}  // namespace velto
