#pragma once

#include "core/activity/FeedbackStyle.h"

#include <QString>

namespace velto {

// What a drop action reports when it is done.
struct ActionOutcome {
    QString message;  // the short Portuguese result ("Copiado", "Abrindo")
    QString symbol;
    FeedbackStyle style = FeedbackStyle::success;
    bool dismissesPanel = false;

    bool operator==(const ActionOutcome&) const = default;
};

}  // namespace velto
