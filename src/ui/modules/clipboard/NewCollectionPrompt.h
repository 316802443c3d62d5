#pragma once

// The modal prompt for a new collection's name: "Nova coleção", a line of explanation, the name
// field and "Criar" / "Cancelar". It floats above the notch and takes the keyboard, since the
// notch's windows never do; the caller keeps the panel open under it with a hold.

#include <QDialog>

#include <optional>

class QLineEdit;
class QPushButton;

namespace velto {

class NewCollectionPrompt : public QDialog {
    Q_OBJECT
public:
    explicit NewCollectionPrompt(QWidget* parent = nullptr);

    QLineEdit* field() const { return m_field; }
    QPushButton* createButton() const { return m_create; }
    QPushButton* cancelButton() const { return m_cancel; }

    // Shows the prompt and waits for an answer: the typed name when "Criar" is chosen, none
    // otherwise.
    static std::optional<QString> ask();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLineEdit* m_field;
    QPushButton* m_create;
    QPushButton* m_cancel;
};

}  // namespace velto
