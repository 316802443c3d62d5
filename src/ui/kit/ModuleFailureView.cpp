#include "ui/kit/ModuleFailureView.h"

#include "ui/kit/MessageLayout.h"
#include "ui/kit/NotchActionButton.h"
#include "ui/kit/NotchPalette.h"
#include "ui/kit/Stack.h"

namespace velto::kit {

QString ModuleFailureView::headline(const QString& title) { return title + QStringLiteral(" não pôde ser carregado"); }

QColor ModuleFailureView::warningColor() { return srgb(1.0, 0.42, 0.40); }

ModuleFailureView::ModuleFailureView(const QString& title, const QString& message, std::function<void()> retry,
                                     QWidget* parent)
    : QWidget(parent) {
    m_message = messageExplanation(message, kNoWrapLimit);
    m_button = new NotchActionButton(QStringLiteral("Tentar novamente"), QStringLiteral("arrow.clockwise"), false,
                                     false, std::move(retry));
    auto column = kit::Stack::vertical(10);
    QWidget* symbol = messageSymbol(QStringLiteral("exclamationmark.triangle.fill"), warningColor());
    column.add(symbol)
        .add(messageHeadline(headline(title)))
        .add(m_message)
        .add(m_button);
    centreMessage(this, column, symbol);
}

}  // namespace velto::kit
