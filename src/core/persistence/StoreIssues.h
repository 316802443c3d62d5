#pragma once

// What a store reports of its file to the panel's storage warning: why it could not be read, and
// why its last save failed, each kept until dismissed. The store says so in its own signal when a
// change below answers true.
//
//   if (m_issues.setSaveError(Store::saveIssue(error, kLabel, m_issues.loadIssue()))) Q_EMIT issuesChanged();

#include <QString>

#include <optional>

namespace velto {

class StoreIssues {
public:
    const std::optional<QString>& loadIssue() const { return m_loadIssue; }
    const std::optional<QString>& lastSaveError() const { return m_lastSaveError; }

    // Set once, when the store reads its file.
    void setLoadIssue(std::optional<QString> issue) { m_loadIssue = std::move(issue); }
    // The last save's outcome (none: it succeeded); true when that changed what is reported.
    [[nodiscard]] bool setSaveError(std::optional<QString> error) {
        if (error == m_lastSaveError) return false;
        m_lastSaveError = std::move(error);
        return true;
    }
    // Forgets both; true when there was anything to forget.
    [[nodiscard]] bool dismiss() {
        if (!m_loadIssue && !m_lastSaveError) return false;
        m_loadIssue.reset();
        m_lastSaveError.reset();
        return true;
    }
    // Forgets the load issue alone, for a store that signals each on its own.
    [[nodiscard]] bool dismissLoadIssue() {
        if (!m_loadIssue) return false;
        m_loadIssue.reset();
        return true;
    }

private:
    std::optional<QString> m_loadIssue;
    std::optional<QString> m_lastSaveError;
};

}  // namespace velto
