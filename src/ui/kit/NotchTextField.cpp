#include "ui/kit/NotchTextField.h"

#include "ui/kit/Fonts.h"
#include "ui/kit/GlassCard.h"
#include "ui/kit/NotchCard.h"
#include "ui/kit/NotchPalette.h"
#include "ui/kit/PlaceholderFit.h"
#include "ui/kit/Shapes.h"
#include "ui/kit/Stack.h"
#include "ui/kit/SymbolCatalog.h"
#include "ui/kit/SymbolView.h"
#include "ui/kit/Text.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QPainter>

#include <cmath>

namespace velto::kit {

namespace {
const char* const kClearSymbol = "xmark.circle.fill";

// The clear button: the symbol alone, no background.
class ClearButton : public QAbstractButton {
public:
    explicit ClearButton(QWidget* parent = nullptr) : QAbstractButton(parent) {
        setFocusPolicy(Qt::NoFocus);
        setAccessibleName(QStringLiteral("Limpar"));
        const int side = static_cast<int>(std::ceil(kit::symbolExtent(11)));
        setFixedSize(side, side);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        kit::drawSymbol(p, rect(), QString::fromLatin1(kClearSymbol), 11, paletteOf(this).tertiary);
    }
};
}  // namespace

NotchTextField::NotchTextField(const QString& placeholder, kit::Binding<QString> text, std::optional<QString> symbol,
                               std::function<void()> onSubmit, QWidget* parent)
    : QWidget(parent), m_text(std::move(text)), m_onSubmit(std::move(onSubmit)) {
    auto row = kit::Stack::horizontal(6).padding(9, 0);
    if (symbol) {
        m_symbol = new kit::SymbolView(*symbol, 11);
        m_symbol->setRole(PaletteRole::tertiary);
        row.add(m_symbol);
    }
    m_edit = new QLineEdit;
    m_edit->setFrame(false);
    m_edit->setPlaceholderText(placeholder);
    m_edit->setFont(kit::systemFont(12));
    m_edit->setAttribute(Qt::WA_MacShowFocusRect, false);
    m_edit->setTextMargins(0, 0, 0, 0);
    m_edit->setAutoFillBackground(false);
    m_edit->setText(m_text.get());
    fitPlaceholder(m_edit, 9.5);
    row.add(m_edit);
    row.stretch(m_edit, 1);
    m_clear = new ClearButton;
    row.add(m_clear);
    row.install(this);
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    connect(m_edit, &QLineEdit::textEdited, this, [this](const QString& t) {
        m_text.set(t);
        syncClearButton();
    });
    connect(m_edit, &QLineEdit::returnPressed, this, [this] {
        if (m_onSubmit) m_onSubmit();
    });
    connect(static_cast<QAbstractButton*>(m_clear), &QAbstractButton::clicked, this, [this] {
        m_text.set(QString());
        m_edit->clear();
        syncClearButton();
    });
    syncClearButton();
    applyPalette();
}

void NotchTextField::refresh() {
    const QString t = m_text.get();
    if (t != m_edit->text()) m_edit->setText(t);
    syncClearButton();
}

void NotchTextField::syncClearButton() { m_clear->setVisible(!m_edit->text().isEmpty()); }

void NotchTextField::applyPalette() {
    const NotchPalette& pal = paletteOf(this);
    QPalette qp = m_edit->palette();
    if (qp.color(QPalette::Text) == pal.primary && qp.color(QPalette::PlaceholderText) == pal.tertiary) return;
    qp.setColor(QPalette::Text, pal.primary);
    qp.setColor(QPalette::PlaceholderText, pal.tertiary);
    qp.setColor(QPalette::Base, Qt::transparent);
    qp.setColor(QPalette::Highlight, pal.accent);
    qp.setColor(QPalette::HighlightedText, pal.onAccent);
    m_edit->setPalette(qp);
}

bool NotchTextField::event(QEvent* e) {
    if (e->type() == kit::paletteChangeEvent() || e->type() == QEvent::ParentChange || e->type() == QEvent::Show)
        applyPalette();
    return QWidget::event(e);
}

void NotchTextField::paintEvent(QPaintEvent*) {
    // The editor draws with Qt's palette: bring it in line with the notch palette before it paints
    // (the field may have been moved under another installer since the last change).
    applyPalette();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillPath(kit::roundedRect(rect(), 8), paletteOf(this).surface);
}

}  // namespace velto::kit
