#pragma once

// One labelled option row of a tool form: the label in a fixed 82-point box, then the row's
// controls 10 points apart, then free room; at least 24 points high.
//
//   auto* row = new FormRow("Nível", {levelPicker});
//   auto* size = new FormRow("Tamanho", {resizePicker, width, times, height, keepAspect});

#include <QList>
#include <QWidget>

namespace velto {

namespace kit {
class Text;
}

class FormRow : public QWidget {
    Q_OBJECT
public:
    static constexpr int kLabelWidth = 82;
    static constexpr int kSpacing = 10;
    static constexpr int kMinHeight = 24;

    FormRow(const QString& label, const QList<QWidget*>& content, QWidget* parent = nullptr);

    QString label() const;
    kit::Text* labelView() const { return m_label; }

private:
    kit::Text* m_label;
};

}  // namespace velto
