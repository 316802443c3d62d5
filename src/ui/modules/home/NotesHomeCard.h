#pragma once

// The notes card: a one-line entry that saves a note on Enter, then the first three open tasks
// (each completed by its circle) or, without any, the three latest notes.

#include "ui/modules/home/CardFrame.h"

#include <vector>

namespace velto {

class ActivityCenter;
class Clock;
class NotesStore;
class NotchTextField;
namespace kit {
class NotchTextField;
class Text;
}  // namespace kit

class NotesHomeCard : public CardFrame {
    Q_OBJECT
public:
    NotesHomeCard(NotesStore& notes, ActivityCenter& activity, Clock& clock, const ModuleContext& context,
                  QWidget* parent = nullptr);

    QString draft() const { return m_draft; }
    void setDraft(const QString& draft);
    // What Enter does.
    void submit();
    // The rows' texts as shown (tasks or notes), and the empty-state text when shown.
    std::vector<QString> rowTexts() const { return m_rowTexts; }
    bool showsEmptyText() const { return m_emptyShown; }
    std::vector<kit::HoverButton*> completeButtons() const { return m_completes; }
    kit::NotchTextField* field() const { return m_field; }

private:
    void refresh();

    NotesStore& m_notes;
    ActivityCenter& m_activity;
    Clock& m_clock;
    QString m_draft;
    kit::NotchTextField* m_field;
    QWidget* m_list;
    std::vector<QString> m_rowTexts;
    std::vector<kit::HoverButton*> m_completes;
    bool m_emptyShown = false;
};

}  // namespace velto
