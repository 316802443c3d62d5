#pragma once

#include "core/actions/ActionOutcome.h"
#include "core/actions/DroppedItem.h"

#include <QString>

#include <expected>
#include <functional>
#include <vector>

namespace velto {

// An operation offered for a list of dropped items. Main thread only.
class NotchAction {
public:
    // The outcome, or the text of the error that stopped the action.
    using Result = std::expected<ActionOutcome, QString>;
    using Completion = std::function<void(Result)>;

    virtual ~NotchAction() = default;

    // Unique, two words joined by a dot ("files.open").
    virtual QString id() const = 0;
    virtual QString title() const = 0;
    virtual QString symbol() const = 0;
    // Whether the action applies to exactly this list.
    virtual bool isAvailable(const std::vector<DroppedItem>& items) const = 0;
    // Starts the action; `done` is called once, on the main thread, possibly later. Reporting an
    // error is the caller's job.
    virtual void perform(const std::vector<DroppedItem>& items, Completion done) = 0;
};

}  // namespace velto
