#include "ui/modules/home/FavoritesCard.h"

#include "core/activity/ActivityCenter.h"
#include "core/settings/SettingsStore.h"
#include "platform/Workspace.h"
#include "system/apps/FavoriteApps.h"
#include "ui/kit/AppPicker.h"
#include "ui/kit/NotchIconButton.h"
#include "ui/kit/NotchPalette.h"
#include "ui/kit/Shapes.h"
#include "ui/kit/Stack.h"
#include "ui/kit/SymbolView.h"
#include "ui/kit/Text.h"
#include "ui/modules/home/HomeListing.h"
#include "ui/support/AppCommands.h"

#include <QContextMenuEvent>
#include <QIcon>
#include <QMenu>
#include <QPainter>
#include <QPointer>

namespace velto {

namespace {
// Inside the dashed box: clear of its 12-point corners.
constexpr int kEmptyPadding = 8;
}  // namespace

QIcon appIcon(const AppEntry& app) {
    if (app.icon.startsWith(QLatin1Char('/'))) return QIcon(app.icon);
    const QIcon themed = QIcon::fromTheme(app.icon);
    return themed.isNull() ? QIcon::fromTheme(QStringLiteral("application-x-executable")) : themed;
}

FavoriteAppButton::FavoriteAppButton(AppEntry app, QWidget* parent) : kit::HoverButton({}, parent), m_app(std::move(app)) {
    setToolTip(m_app.name);
    setAccessibleName(m_app.name);
    setCursor(Qt::PointingHandCursor);
    m_icon = appIcon(m_app).pixmap(QSize(96, 96));
}

void FavoriteAppButton::setPressedLook(bool pressed) {
    m_pressedLook = pressed;
    settle();
}

void FavoriteAppButton::settle() {
    const double target = m_pressedLook ? 0.92 : isHovering() ? 1.08 : 1.0;
    m_scale.animateTo(target, m_pressedLook ? kit::Animation::spring(0.12, 0.85) : kit::Animation::spring(0.25, 0.6));
}

void FavoriteAppButton::enterEvent(QEnterEvent* e) {
    kit::HoverButton::enterEvent(e);
    settle();
}

void FavoriteAppButton::leaveEvent(QEvent* e) {
    kit::HoverButton::leaveEvent(e);
    settle();
}

void FavoriteAppButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setRenderHint(QPainter::Antialiasing);
    const double side = std::min(width(), height());
    const double s = m_scale.value();
    p.translate(width() / 2.0, height() / 2.0);
    p.scale(s, s);
    const QRectF square(-side / 2, -side / 2, side, side);
    // A soft shadow under the icon, deeper under the pointer.
    const double drop = isHovering() ? 3 : 2;
    p.fillPath(kit::roundedRect(square.adjusted(2, 2 + drop, -2, -2 + drop), side * 0.2), kit::black(0.25));
    p.drawPixmap(square, m_icon, QRectF(m_icon.rect()));
}

void FavoriteAppButton::contextMenuEvent(QContextMenuEvent* e) {
    QMenu menu(this);
    menu.addAction(home_texts::reveal, this, [this] {
        if (reveal) reveal();
    });
    menu.addAction(home_texts::removeFavorite, this, [this] {
        if (remove) remove();
    });
    menu.exec(e->globalPos());
}

FavoritesCard::FavoritesCard(FavoriteApps& favorites, SettingsStore& settings, ActivityCenter& activity,
                             Workspace& workspace, Clock& clock, const ModuleContext& context, QWidget* parent)
    : CardFrame(HomeCard::favorites, {}, parent),
      m_favorites(favorites),
      m_settings(settings),
      m_activity(activity),
      m_workspace(workspace),
      m_clock(clock),
      m_context(context) {
    m_add = new kit::NotchIconButton(QStringLiteral("plus"), home_texts::addApp, 22, [this] { pick(); });
    m_add->setAccessibleName(home_texts::addApp);
    setAccessory(m_add);

    auto* body = new QWidget;
    m_empty = new QWidget;
    auto* symbol = new kit::SymbolView(QStringLiteral("square.and.arrow.down.on.square"), 18);
    symbol->setRole(kit::PaletteRole::tertiary);
    auto* hint = new kit::Text(home_texts::favoritesEmpty, 11);
    hint->setRole(kit::PaletteRole::secondary);
    hint->setAlignment(Qt::AlignHCenter);
    hint->setWrapWidth(110);
    m_emptySymbol = symbol;
    m_emptyText = hint;
    kit::Stack::vertical(6).padding(kEmptyPadding).add(symbol).add(hint).install(m_empty);
    m_empty->installEventFilter(this);  // its dashed outline, and the text fitted to its size
    m_grid = new QWidget;
    m_grid->installEventFilter(this);  // lays out the icons at its size
    kit::Stack::vertical().crossAlignment({}).add(m_empty, Qt::Alignment()).add(m_grid).install(body);
    static_cast<QBoxLayout*>(body->layout())->setStretch(0, 1);
    static_cast<QBoxLayout*>(body->layout())->setStretch(1, 1);
    setContent(body);

    connect(&m_settings, &SettingsStore::settingsChanged, this, &FavoritesCard::refresh);
    refresh();
}

void FavoritesCard::refresh() {
    const std::vector<AppEntry> shown = m_favorites.shown();
    std::vector<QString> paths;
    for (const AppEntry& app : shown) paths.push_back(app.path);
    m_empty->setVisible(shown.empty());
    m_grid->setVisible(!shown.empty());
    if (paths == m_paths) return;
    m_paths = paths;
    for (FavoriteAppButton* b : m_buttons) b->deleteLater();
    m_buttons.clear();
    for (const AppEntry& app : shown) {
        auto* button = new FavoriteAppButton(app, m_grid);
        QPointer<FavoriteAppButton> guard(button);
        button->setAction([this, guard] {
            if (guard) launch(guard);
        });
        const QString path = app.path;
        button->reveal = [this, path] { m_workspace.reveal({QUrl::fromLocalFile(path)}); };
        // Taking one off leaves the panel open.
        button->remove = [this, path] { m_favorites.remove(path); };
        button->show();
        m_buttons.push_back(button);
    }
    placeIcons();
}

void FavoritesCard::launch(FavoriteAppButton* button) {
    button->setPressedLook(true);
    const auto started = m_favorites.launch(button->app().path);
    button->setPressedLook(false);
    if (!started) {
        m_activity.post(ActivityEvent::make(m_clock, QStringLiteral("exclamationmark.triangle.fill"),
                                            home_texts::appFailed, FeedbackStyle::error, QStringLiteral("favorites"),
                                            started.error()),
                        ActivityCenter::Presentation::transientOnly);
        return;
    }
    m_context.commands().closePanel();
}

void FavoritesCard::pick() {
    std::vector<AppEntry> picked;
    {
        const SystemWindowHold hold = m_context.commands().holdOpenForSystemWindow();
        picked = kit::AppPicker::pick(m_favorites.catalog(), true);
    }
    QList<QUrl> files;
    for (const AppEntry& app : picked) files << QUrl::fromLocalFile(app.path);
    if (!files.isEmpty()) m_favorites.add(files);
}

void FavoritesCard::placeIcons() {
    const int side = std::max(8, home::favoriteIconSide(m_grid->width(), m_grid->height()));
    const int rows = int((m_buttons.size() + 2) / 3);
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        const int row = int(i / 3), column = int(i % 3);
        // Rows sit at the bottom, left-aligned.
        const int y = m_grid->height() - (rows - row) * side - (rows - row - 1) * 8;
        m_buttons[i]->setGeometry(column * (side + 8), y, side, side);
    }
}

void FavoritesCard::fitEmptyText() {
    // The text stays inside the dashed box, clear of its rounded corners: it takes the box's
    // width, the symbol gives way when both do not fit, then the text gets smaller.
    const int width = std::max(1, m_empty->width() - 2 * kEmptyPadding);
    const int room = m_empty->height() - 2 * kEmptyPadding;
    m_emptyText->setWrapWidth(width);
    QFont font = m_emptyText->textFont();
    for (const double points : {11.0, 10.5, 10.0, 9.5, 9.0, 8.5}) {
        font.setPointSizeF(points);
        m_emptyText->setFont(font);
        if (m_emptyText->heightForWidth(width) <= room) break;
    }
    const int symbol = m_emptySymbol->sizeHint().height() + 6;
    m_emptySymbol->setVisible(m_emptyText->heightForWidth(width) + symbol <= room);
}

bool FavoritesCard::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_grid && event->type() == QEvent::Resize) placeIcons();
    if (watched == m_empty && event->type() == QEvent::Resize) fitEmptyText();
    if (watched == m_empty && event->type() == QEvent::Paint) {
        QPainter p(m_empty);
        p.setRenderHint(QPainter::Antialiasing);
        QPen pen(kit::paletteOf(m_empty).separator, 1);
        pen.setDashPattern({4, 3});
        p.setPen(pen);
        p.drawPath(kit::roundedRect(QRectF(m_empty->rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12));
    }
    return CardFrame::eventFilter(watched, event);
}

}  // namespace velto
