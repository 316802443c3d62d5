#include "ui/modules/home/WelcomeCard.h"

#include "core/settings/SettingsStore.h"
#include "ui/kit/Fonts.h"
#include "ui/kit/HoverButton.h"
#include "ui/kit/NotchPalette.h"
#include "ui/kit/NotchSegmented.h"
#include "ui/kit/Shapes.h"
#include "ui/kit/Stack.h"
#include "ui/kit/SymbolView.h"
#include "ui/kit/Text.h"
#include "ui/modules/home/CardFrame.h"
#include "ui/modules/home/HomeListing.h"
#include "ui/support/AppCommands.h"

#include <QBoxLayout>
#include <QPainter>

namespace velto {

namespace {
constexpr int kPadding = 12;

struct Tip {
    const char* symbol;
    const char* text;
};
constexpr Tip kTips[] = {
    {"cursorarrow.click", "Clique no notch para abrir · Esc fecha"},
    {"tray.and.arrow.down", "Arraste arquivos até o notch"},
    {"arrow.left.and.right", "Role para ver mais cartões"},
};

QColor onAccent(const QWidget* w, double opacity) {
    QColor c = kit::paletteOf(w).onAccent;
    c.setAlphaF(float(c.alphaF() * opacity));
    return c;
}

// A plain text button: "Personalizar…".
class TextButton : public kit::HoverButton {
public:
    TextButton(const QString& title, std::function<void()> action) : kit::HoverButton(std::move(action)) {
        setText(title);
        setAccessibleName(title);
        setCursor(Qt::PointingHandCursor);
    }
    QSize sizeHint() const override {
        return QFontMetrics(kit::systemFont(11, kit::Weight::semibold)).size(0, text()) + QSize(2, 4);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setFont(kit::systemFont(11, kit::Weight::semibold));
        p.setPen(onAccent(this, isHovering() ? 1.0 : 0.75));
        p.drawText(rect(), Qt::AlignCenter, text());
    }
};

// "Começar": light text on a dark capsule.
class CapsuleButton : public kit::HoverButton {
public:
    CapsuleButton(const QString& title, std::function<void()> action) : kit::HoverButton(std::move(action)) {
        setText(title);
        setAccessibleName(title);
        setCursor(Qt::PointingHandCursor);
    }
    QSize sizeHint() const override {
        return {QFontMetrics(kit::systemFont(11.5, kit::Weight::bold)).horizontalAdvance(text()) + 26, 24};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillPath(kit::capsule(rect()), kit::black(0.85));
        p.setFont(kit::systemFont(11.5, kit::Weight::bold));
        p.setPen(kit::srgb(0.96, 0.96, 0.96));
        p.drawText(rect(), Qt::AlignCenter, text());
    }
};
}  // namespace

WelcomeCard::WelcomeCard(SettingsStore& settings, const ModuleContext& context, QWidget* parent)
    : QWidget(parent), m_settings(settings), m_context(context) {
    auto* title = new kit::Text(home_texts::welcomeTitle, 13.5, kit::Weight::bold);
    title->setLineLimit(1);
    m_inked.push_back({title, 1.0});
    auto tips = kit::Stack::vertical(3).crossAlignment(Qt::AlignLeft);
    for (const Tip& tip : kTips) {
        auto* symbol = new kit::SymbolView(QString::fromLatin1(tip.symbol), 10);
        symbol->setFixedWidth(14);
        auto* text = new kit::Text(QString::fromUtf8(tip.text), 11);
        text->setLineLimit(1);
        m_inked.push_back({symbol, 0.85});
        m_inked.push_back({text, 0.85});
        QWidget* line = kit::container(kit::Stack::horizontal(7).add(symbol).add(text).spring());
        m_tips.push_back(line);
        tips.add(line);
    }
    auto* choiceLabel = new kit::Text(home_texts::hoverChoice, 10.5, kit::Weight::medium);
    m_inked.push_back({choiceLabel, 0.7});
    auto* picker = new kit::NotchSegmented<HoverBehavior>(
        {{HoverBehavior::preview, QStringLiteral("Prévia"), std::nullopt},
         {HoverBehavior::expand, QStringLiteral("Abrir"), std::nullopt},
         {HoverBehavior::none, QStringLiteral("Nada"), std::nullopt}},
        kit::Binding<HoverBehavior>([&settings] { return settings.settings().hoverBehavior; },
                                    [&settings](const HoverBehavior& b) {
                                        settings.update([b](AppSettings& s) { s.hoverBehavior = b; });
                                    }));
    picker->setAccessibleName(home_texts::hoverChoice);
    picker->refresh();
    m_picker = picker;
    // The three choices keep their whole width; the label takes the rest of the line and wraps
    // onto a second one beside the picker when it needs more.
    choiceLabel->setWrapWidth(int(home::kWelcomeWidth) - 2 * kPadding - 6 - picker->sizeHint().width());
    m_choiceLabel = choiceLabel;
    m_choice = kit::container(kit::Stack::horizontal(6).add(choiceLabel).add(picker).spring());

    m_customize = new TextButton(home_texts::customize, [this] {
        m_settings.update([](AppSettings& s) { s.hasCompletedOnboarding = true; });
        m_context.commands().closePanel();
        m_context.commands().openSettings(SettingsPane::modules);
    });
    m_begin = new CapsuleButton(home_texts::begin,
                                [this] { m_settings.update([](AppSettings& s) { s.hasCompletedOnboarding = true; }); });
    QWidget* buttons = kit::container(kit::Stack::horizontal().add(m_customize).spring().add(m_begin));
    kit::Stack::vertical(6)
        .padding(kPadding)
        .crossAlignment({})
        .add(title)
        .add(kit::container(tips))
        .add(m_choice)
        .spring()
        .add(buttons)
        .install(this);
    // The row gives the height; the tips that do not fit are left out rather than the card grown.
    layout()->setSizeConstraint(QLayout::SetNoConstraint);
    setFixedWidth(int(home::kWelcomeWidth));
}

int WelcomeCard::tipsFitting(double height, double withThree, double withOne) {
    if (withThree <= height) return 3;
    if (withOne <= height) return 1;
    return 0;
}

int WelcomeCard::heightFor(int tips) const {
    // The fullest content (measured once, before any tip is left out) less each tip line left
    // out and its spacing.
    if (!m_fullHeight) m_fullHeight = layout()->sizeHint().height();
    const int tipHeight = m_tips.front()->sizeHint().height() + 3;
    if (tips >= 3) return *m_fullHeight;
    if (tips == 1) return *m_fullHeight - 2 * tipHeight;
    return *m_fullHeight - 3 * tipHeight - 6;  // the tips' box and its spacing go too
}

void WelcomeCard::resizeEvent(QResizeEvent*) {
    const int tips = tipsFitting(height(), heightFor(3), heightFor(1));
    if (tips == m_shownTips && m_fitted) return;
    m_fitted = true;
    for (size_t i = 0; i < m_tips.size(); ++i) m_tips[i]->setVisible(int(i) < tips);
    m_tips.front()->parentWidget()->setVisible(tips > 0);
    m_shownTips = tips;
}

bool WelcomeCard::event(QEvent* e) {
    // The texts follow the accent, which the panel's palette brings.
    if (e->type() == QEvent::Show || e->type() == kit::paletteChangeEvent()) {
        // The hover choice reads on the accent: the light scheme where the accent's own text is
        // dark (a light accent), the dark one otherwise.
        kit::installPalette(m_picker, kit::paletteOf(this).onAccent.lightnessF() < 0.5 ? kit::NotchPalette::light()
                                                                                       : kit::NotchPalette::dark());
        for (const auto& [widget, opacity] : m_inked) {
            if (auto* text = qobject_cast<kit::Text*>(widget)) text->setColor(onAccent(this, opacity));
            else if (auto* symbol = qobject_cast<kit::SymbolView*>(widget)) symbol->setColor(onAccent(this, opacity));
        }
    }
    return QWidget::event(e);
}

void WelcomeCard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    fillAccent(p, kit::roundedRect(rect(), 16), this);
}

}  // namespace velto
