#include "ui/kit/MessagePanels.h"

#include "ui/kit/Buttons.h"
#include "ui/kit/Palette.h"
#include "ui/kit/Stack.h"
#include "ui/kit/Text.h"

namespace velto::kit {

namespace {
kit::SymbolView* bigSymbol(const QString& name, const kit::Ink& ink) {
    auto* s = new kit::SymbolView(name, 22);
    s->setInk(ink);
    return s;
}

kit::Text* headlineText(const QString& text) {
    return new kit::Text(text, 13, kit::Weight::semibold);
}

kit::Text* explanation(const QString& text, int wrapWidth) {
    auto* t = new kit::Text(text, 11);
    t->setRole(PaletteRole::secondary);
    t->setAlignment(Qt::AlignHCenter);
    t->setWrapWidth(wrapWidth);
    return t;
}

// The column centred in all the room the container offers.
void centre(QWidget* host, kit::Stack& column) {
    kit::Stack::vertical().spring().add(column.layout()).spring().install(host);
    column.layout()->setAlignment(Qt::AlignHCenter);
    host->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

// Wide enough never to wrap by itself: the container's width decides.
constexpr int kNoWrapLimit = 1 << 20;

const char* const kActionSymbol = "arrow.right";
const char* const kRetrySymbol = "arrow.clockwise";
const char* const kWarningSymbol = "exclamationmark.triangle.fill";
const char* const kModulesSymbol = "square.grid.2x2";
const char* const kSettingsSymbol = "slider.horizontal.3";
}  // namespace

ModuleMessage::ModuleMessage(const QString& symbol, const QString& title, const QString& message,
                             std::optional<QString> actionTitle, std::function<void()> action, QWidget* parent)
    : QWidget(parent) {
    m_message = explanation(message, kMessageWidth);
    auto column = kit::Stack::vertical(7);
    column.add(bigSymbol(symbol, PaletteRole::tertiary)).add(headlineText(title)).add(m_message);
    if (actionTitle && action) {
        m_button = new NotchActionButton(*actionTitle, QString::fromLatin1(kActionSymbol), true, false, std::move(action));
        column.space(2).add(m_button);
    }
    centre(this, column);
}

QString ModuleFailureView::headline(const QString& title) { return title + QStringLiteral(" não pôde ser carregado"); }

QColor ModuleFailureView::warningColor() { return srgb(1.0, 0.42, 0.40); }

ModuleFailureView::ModuleFailureView(const QString& title, const QString& message, std::function<void()> retry,
                                     QWidget* parent)
    : QWidget(parent) {
    m_message = explanation(message, kNoWrapLimit);
    m_button = new NotchActionButton(QStringLiteral("Tentar novamente"), QString::fromLatin1(kRetrySymbol), false,
                                     false, std::move(retry));
    auto column = kit::Stack::vertical(10);
    column.add(bigSymbol(QString::fromLatin1(kWarningSymbol), warningColor()))
        .add(headlineText(headline(title)))
        .add(m_message)
        .add(m_button);
    centre(this, column);
}

EmptyModulesView::EmptyModulesView(std::function<void()> openSettings, QWidget* parent) : QWidget(parent) {
    m_button = new NotchActionButton(QStringLiteral("Escolher módulos"), QString::fromLatin1(kSettingsSymbol), false,
                                     false, std::move(openSettings));
    auto column = kit::Stack::vertical(10);
    column.add(bigSymbol(QString::fromLatin1(kModulesSymbol), PaletteRole::tertiary))
        .add(headlineText(QStringLiteral("Todos os módulos estão ocultos")))
        .add(m_button);
    centre(this, column);
}

}  // namespace velto::kit
