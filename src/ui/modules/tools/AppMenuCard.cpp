#include "ui/modules/tools/AppMenuCard.h"

#include "system/context/MenuBarService.h"
#include "ui/context/SmartActions.h"
#include "ui/kit/Fonts.h"
#include "ui/kit/HoverButton.h"
#include "ui/kit/KeyedList.h"
#include "ui/kit/NotchPalette.h"
#include "ui/kit/NotchTextField.h"
#include "ui/kit/PlaceholderFit.h"
#include "ui/kit/ProgressRing.h"
#include "ui/kit/Shapes.h"
#include "ui/kit/Stack.h"
#include "ui/kit/SymbolCatalog.h"
#include "ui/kit/Text.h"
#include "ui/modules/tools/ToolsListing.h"

#include <QLineEdit>
#include <QPainter>

namespace velto {

namespace {

constexpr int kWidth = 300;
constexpr int kMargin = 12;

// A command's run button: its title over its place in the menus, its shortcut at the end.
class CommandButton : public kit::HoverButton {
public:
    CommandButton(const MenuCommand& command, std::function<void()> action)
        : HoverButton(std::move(action)), m_command(command) {
        setAccessibleName(command.title());
        setAccessibleDescription(command.location());
        setFixedHeight(34);
    }
    QSize sizeHint() const override { return {kWidth - 2 * kMargin - 24, 34}; }

protected:
    void paintEvent(QPaintEvent*) override {
        const kit::NotchPalette& pal = kit::paletteOf(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (isHovering()) p.fillPath(kit::roundedRect(QRectF(rect()), 6), pal.surfaceHover);
        double right = width() - 4;
        if (m_command.shortcut) {
            const QFont font = kit::systemFont(10, kit::Weight::semibold, kit::Design::rounded);
            const QString keys = m_command.shortcut->display();
            const double w = QFontMetricsF(font).horizontalAdvance(keys);
            p.setFont(font);
            p.setPen(pal.tertiary);
            p.drawText(QRectF(right - w, 0, w, height()), Qt::AlignVCenter | Qt::AlignRight, keys);
            right -= w + 4;
        }
        const QFont titleFont = kit::systemFont(11.5, kit::Weight::medium);
        const QFont placeFont = kit::systemFont(9.5);
        const double room = std::max(0.0, right - 4);
        p.setFont(titleFont);
        p.setPen(m_command.isEnabled ? pal.primary : pal.tertiary);
        p.drawText(QRectF(4, 3, room, 16), Qt::AlignLeft | Qt::AlignVCenter,
                   QFontMetricsF(titleFont).elidedText(m_command.title(), Qt::ElideRight, room));
        p.setFont(placeFont);
        p.setPen(pal.tertiary);
        p.drawText(QRectF(4, 19, room, 13), Qt::AlignLeft | Qt::AlignVCenter,
                   QFontMetricsF(placeFont).elidedText(m_command.location(), Qt::ElideRight, room));
    }

private:
    MenuCommand m_command;
};

// The pin: filled and disabled while the command is in the profile.
class PinButton : public kit::HoverButton {
public:
    PinButton(bool pinned, std::function<void()> action) : HoverButton(std::move(action)), m_pinned(pinned) {
        setEnabled(!pinned);
        const QString tip = pinned ? tools_texts::alreadyInProfile : tools_texts::pinToStrip;
        setToolTip(tip);
        setAccessibleName(tip);
        setAccessibleDescription(tip);
        setFixedSize(20, 20);
    }
    bool pinned() const { return m_pinned; }

protected:
    void paintEvent(QPaintEvent*) override {
        const kit::NotchPalette& pal = kit::paletteOf(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        kit::drawSymbol(p, QRectF(rect()), m_pinned ? u"pin.fill" : u"pin", 10,
                        m_pinned ? pal.primary : (isHovering() ? pal.secondary : pal.tertiary));
    }

private:
    bool m_pinned;
};

}  // namespace

AppMenuCard::AppMenuCard(SmartContext smart, ToolbarServices services, QString& query, QWidget* parent)
    : QWidget(parent), m_smart(std::move(smart)), m_services(services), m_query(query) {
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedWidth(kWidth);
    auto* title = new kit::Text(ToolsListing::cardTitle(m_smart.app.name), 11, kit::Weight::bold);
    title->setRole(kit::PaletteRole::tertiary);
    title->setLineLimit(1);
    m_spinner = new kit::ProgressRing(std::nullopt, 1.5, kit::paletteOf(this).tertiary);
    m_spinner->setFixedSize(12, 12);
    m_field = new kit::NotchTextField(
        ToolsListing::placeholder(commands().size(), menuRead()),
        kit::Binding<QString>([this] { return m_query; },
                              [this](const QString& text) {
                                  m_query = text;
                                  refreshList();
                              }),
        QStringLiteral("magnifyingglass"));
    m_list = new kit::KeyedList(Qt::Vertical, 2);
    kit::Stack::vertical(8)
        .padding(kMargin)
        .crossAlignment(Qt::Alignment())
        .add(kit::container(kit::Stack::horizontal(0).add(title).spring().add(m_spinner)))
        .add(m_field)
        .add(m_list)
        .stretch(m_list)
        .install(this);
    connect(&m_services.menus, &MenuBarService::commandsChanged, this, [this](const QString& bundleID) {
        if (bundleID != m_smart.app.bundleID) return;
        refreshPlaceholder();
        refreshList();
    });
    connect(&m_services.menus, &MenuBarService::loadingChanged, this, &AppMenuCard::refreshPlaceholder);
    refreshPlaceholder();
    refreshList();
}

const std::vector<MenuCommand>& AppMenuCard::commands() const {
    static const std::vector<MenuCommand> none;
    const auto& all = m_services.menus.commands();
    const auto found = all.find(m_smart.app.bundleID);
    return found == all.end() ? none : found->second;
}

ToolsListing::MenuRead AppMenuCard::menuRead() const {
    const MenuBarService& menus = m_services.menus;
    const QString& id = m_smart.app.bundleID;
    if (menus.loading().contains(id)) return ToolsListing::MenuRead::reading;
    if (!menus.isTrusted()) return ToolsListing::MenuRead::unavailable;
    // A card shown before its first read (the view asks for one as it comes on screen) waits for it.
    return menus.hasRead(id) ? ToolsListing::MenuRead::ended : ToolsListing::MenuRead::reading;
}

void AppMenuCard::refreshPlaceholder() {
    m_spinner->setVisible(m_services.menus.loading().contains(m_smart.app.bundleID));
    m_field->editor()->setPlaceholderText(ToolsListing::placeholder(commands().size(), menuRead()));
    kit::fitPlaceholder(m_field->editor(), 9.5);
}

std::vector<QString> AppMenuCard::rowKeys() const { return m_list->keys(); }

void AppMenuCard::setQuery(const QString& query) {
    m_query = query;
    m_field->refresh();
    m_field->editor()->setFocus();
    refreshList();
}

void AppMenuCard::refreshList() {
    std::vector<QString> keys;
    std::map<QString, MenuCommand> shown;
    std::function<QWidget*(const QString&)> make;
    if (m_query.isEmpty()) {
        const auto rows = ToolsListing::mostUsed(m_smart, commands());
        if (m_smart.learned.empty()) {
            keys.push_back(QStringLiteral("hint"));
        } else {
            keys.push_back(QStringLiteral("heading"));
            for (const MenuCommand& row : rows) {
                const QString key = ToolsListing::commandItem(row.path).id;
                if (shown.emplace(key, row).second) keys.push_back(key);
            }
        }
    } else {
        const auto results = ToolsListing::search(commands(), m_query);
        if (results.empty()) keys.push_back(QStringLiteral("none:") + m_query);
        for (const MenuCommand& command : results)
            if (shown.emplace(command.id(), command).second) keys.push_back(command.id());
    }
    m_shown = shown;
    m_list->setKeys(keys, [this](const QString& key) -> QWidget* {
        if (key == QLatin1String("hint")) {
            auto* hint = new kit::Text(tools_texts::noUseYet, 11);
            hint->setRole(kit::PaletteRole::secondary);
            hint->setWrapWidth(kWidth - 2 * kMargin);
            hint->setAlignment(Qt::AlignLeft);
            return hint;
        }
        if (key == QLatin1String("heading")) {
            auto* heading = new kit::Text(tools_texts::mostUsed, 9.5, kit::Weight::bold);
            heading->setRole(kit::PaletteRole::tertiary);
            return heading;
        }
        if (key.startsWith(QLatin1String("none:"))) {
            auto* none = new kit::Text(ToolsListing::noResult(m_query), 11);
            none->setRole(kit::PaletteRole::secondary);
            none->setWrapWidth(kWidth - 2 * kMargin);
            none->setAlignment(Qt::AlignLeft);
            return none;
        }
        return makeRow(m_shown.at(key));
    });
}

QWidget* AppMenuCard::makeRow(const MenuCommand& command) {
    const QString key = m_query.isEmpty() ? ToolsListing::commandItem(command.path).id : command.id();
    const ProfileItem item = ToolsListing::commandItem(command.path);
    auto* run = new CommandButton(command, [this, key] { this->run(key); });
    auto* pin = new PinButton(ToolsListing::isInProfile(m_smart, item), [this, key] { this->pin(key); });
    return kit::container(kit::Stack::horizontal(6).padding(0, 3).add(run).stretch(run).add(pin));
}

void AppMenuCard::run(const QString& key) {
    const auto found = m_shown.find(key);
    if (found == m_shown.end()) return;
    SmartActions::perform(ToolsListing::commandItem(found->second.path), m_services, nullptr);
}

void AppMenuCard::pin(const QString& key) {
    const auto found = m_shown.find(key);
    if (found == m_shown.end()) return;
    const ProfileItem item = ToolsListing::commandItem(found->second.path);
    if (ToolsListing::isInProfile(m_smart, item)) return;
    ToolsListing::pin(m_services.profiles, m_smart, item);
}

}  // namespace velto
