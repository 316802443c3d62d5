#pragma once

// The themed single-line text field: optional leading symbol, a clear button while there is text,
// 26 points high over a rounded surface.
//
//   QString query;                                      // owned by the caller
//   auto* field = new NotchTextField("Buscar texto", kit::Binding<QString>::to(query),
//                                    "text.magnifyingglass", [this] { search(); });
//   field->refresh();                                   // after changing `query` elsewhere

#include "ui/kit/Observable.h"

#include <QWidget>

#include <functional>
#include <optional>

class QLineEdit;

namespace velto::kit {

class SymbolView;

class NotchTextField : public QWidget {
    Q_OBJECT
public:
    NotchTextField(const QString& placeholder, kit::Binding<QString> text,
                   std::optional<QString> symbol = std::nullopt, std::function<void()> onSubmit = {},
                   QWidget* parent = nullptr);

    // Re-reads the bound text (when the caller changed it).
    void refresh();
    QLineEdit* editor() const { return m_edit; }
    QWidget* clearButton() const { return m_clear; }

    static constexpr int kHeight = 26;

protected:
    void paintEvent(QPaintEvent*) override;
    bool event(QEvent* e) override;

private:
    void applyPalette();
    void syncClearButton();

    kit::Binding<QString> m_text;
    std::function<void()> m_onSubmit;
    kit::SymbolView* m_symbol = nullptr;
    QLineEdit* m_edit;
    QWidget* m_clear;
};

}  // namespace velto::kit
