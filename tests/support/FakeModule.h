#pragma once

// A panel module for tests: a fixed id, a title (the id capitalised unless given), a symbol, a
// plain view, and activations that fail as told.
//
//   auto module = std::make_unique<test::FakeModule>("home", "house.fill");
//   module->outcomes = {"sem rede", ""};        // fails once with "sem rede", then succeeds

#include "ui/kit/Text.h"
#include "ui/notch/ModuleContext.h"
#include "ui/notch/NotchModule.h"

#include <QString>

#include <deque>
#include <optional>

namespace velto::test {

class FakeModule : public NotchModule {
public:
    explicit FakeModule(QString id, QString symbol = QStringLiteral("square.grid.2x2"),
                        std::optional<QString> title = std::nullopt)
        : m_id(std::move(id)), m_symbol(std::move(symbol)),
          m_title(title.value_or(m_id.left(1).toUpper() + m_id.mid(1))) {}

    QString id() const override { return m_id; }
    QString title() const override { return m_title; }
    QString symbol() const override { return m_symbol; }
    std::expected<void, QString> activate() override {
        ++activations;
        if (outcomes.empty()) return {};
        const QString next = outcomes.front();
        outcomes.pop_front();
        if (next.isEmpty()) return {};
        return std::unexpected(next);
    }
    // "<title>: conteúdo do módulo", named "view-<id>".
    QWidget* makeView(const ModuleContext& given) override {
        ++views;
        context = given;
        auto* view = new kit::Text(m_title + QStringLiteral(": conteúdo do módulo"), 13, kit::Weight::medium);
        view->setRole(viewRole);
        view->setObjectName(QStringLiteral("view-") + m_id);
        return view;
    }
    std::optional<double> contentWidth() const override { return width; }

    std::deque<QString> outcomes;  // an empty text succeeds, any other fails with it
    int activations = 0;
    int views = 0;
    std::optional<ModuleContext> context;  // the last one the panel gave
    std::optional<double> width;
    kit::PaletteRole viewRole = kit::PaletteRole::primary;

private:
    QString m_id;
    QString m_symbol;
    QString m_title;
};

}  // namespace velto::test
