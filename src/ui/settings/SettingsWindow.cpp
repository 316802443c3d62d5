#include "ui/settings/SettingsWindow.h"

#include "platform/DesktopPreferences.h"
#include "ui/kit/FocusedWheel.h"
#include "ui/panel/ModuleOverflowButton.h"
#include "ui/settings/SettingsListing.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QStyle>
#include <QVBoxLayout>

namespace velto {

void SettingsNavigation::setPane(std::optional<SettingsPane> pane) {
    if (pane == m_pane) return;
    m_pane = pane;
    Q_EMIT paneChanged();
}

void SettingsNavigation::setSelection(SettingsPane pane, QString selection) {
    m_selection.emplace(pane, std::move(selection));
}

std::optional<QString> SettingsNavigation::takeSelection(SettingsPane pane) {
    if (!m_selection || m_selection->first != pane) return std::nullopt;
    return std::exchange(m_selection, std::nullopt)->second;
}

SettingsWindow::SettingsWindow(SettingsPaneMaker& panes, SettingsNavigation& navigation, DesktopPreferences* desktop,
                               QWidget* parent)
    : QWidget(parent, Qt::Window), m_panes(panes), m_navigation(navigation), m_desktop(desktop) {
    setWindowTitle(settings_texts::windowTitle);
    setObjectName(settings_texts::frameName);
    setFixedSize(fixedSize);
    // Not resizable, not maximizable: the window manager offers close and minimize only.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMinimizeButtonHint | Qt::CustomizeWindowHint);

    // Rolling the wheel down a pane scrolls it; only a control the user focused takes the wheel.
    kit::FocusedWheel::install(this);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    m_sidebar = new QListWidget;
    m_sidebar->setFixedWidth(sidebarWidth);
    m_sidebar->setIconSize(QSize(18, 18));
    m_sidebar->setFrameShape(QFrame::NoFrame);
    m_sidebar->setAccessibleName(settings_texts::title);
    for (SettingsPane pane : settingspane::allCases()) {
        auto* item = new QListWidgetItem(paneTitle(pane));
        item->setData(Qt::UserRole, settingspane::rawValue(pane));
        item->setSizeHint(QSize(sidebarWidth, 30));
        m_sidebar->addItem(item);
    }
    row->addWidget(m_sidebar);

    auto* divider = new QFrame;
    divider->setFrameShape(QFrame::VLine);
    divider->setFrameShadow(QFrame::Sunken);
    row->addWidget(divider);

    auto* detail = new QWidget;
    m_detail = new QVBoxLayout(detail);
    m_detail->setContentsMargins(0, 12, 0, 0);
    m_detail->setSpacing(4);
    m_title = new QLabel;
    QFont big = m_title->font();
    big.setPointSizeF(big.pointSizeF() * 1.35);
    big.setBold(true);
    m_title->setFont(big);
    m_title->setContentsMargins(20, 0, 20, 0);
    m_detail->addWidget(m_title);
    row->addWidget(detail, 1);

    // A click writes the navigation; the navigation decides the row and the pane.
    connect(m_sidebar, &QListWidget::itemSelectionChanged, this, [this] {
        const auto selected = m_sidebar->selectedItems();
        m_navigation.setPane(selected.isEmpty() ? std::nullopt
                                                : settingspane::fromRawValue(selected.first()->data(Qt::UserRole).toString()));
    });
    connect(&m_navigation, &SettingsNavigation::paneChanged, this, &SettingsWindow::select);
    if (m_desktop) connect(m_desktop, &DesktopPreferences::changed, this, &SettingsWindow::followDesktop);
    followDesktop();
    select();
}

void SettingsWindow::followDesktop() {
    QPalette palette = style()->standardPalette();
    if (m_desktop && m_desktop->colorScheme() == ColorScheme::dark) {
        const QColor window(0x2B, 0x2B, 0x2E), base(0x1F, 0x1F, 0x22), text(0xEC, 0xEC, 0xEE), dim(0x9A, 0x9A, 0xA0);
        palette.setColor(QPalette::Window, window);
        palette.setColor(QPalette::WindowText, text);
        palette.setColor(QPalette::Base, base);
        palette.setColor(QPalette::AlternateBase, window);
        palette.setColor(QPalette::Text, text);
        palette.setColor(QPalette::Button, QColor(0x3A, 0x3A, 0x3E));
        palette.setColor(QPalette::ButtonText, text);
        palette.setColor(QPalette::ToolTipBase, base);
        palette.setColor(QPalette::ToolTipText, text);
        palette.setColor(QPalette::PlaceholderText, dim);
        palette.setColor(QPalette::Light, QColor(0x4A, 0x4A, 0x4F));
        palette.setColor(QPalette::Midlight, QColor(0x3F, 0x3F, 0x44));
        palette.setColor(QPalette::Mid, QColor(0x33, 0x33, 0x37));
        palette.setColor(QPalette::Dark, QColor(0x18, 0x18, 0x1A));
        palette.setColor(QPalette::Shadow, Qt::black);
        palette.setColor(QPalette::Highlight, QColor(0x3D, 0x7E, 0xD6));
        palette.setColor(QPalette::HighlightedText, Qt::white);
        palette.setColor(QPalette::Link, QColor(0x6C, 0xA8, 0xF0));
        for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
            palette.setColor(QPalette::Disabled, role, QColor(0x6E, 0x6E, 0x74));
    } else {
        // The style's own grey (its text at half strength) reads at 3.9:1 on its light window; the
        // panes' help and footer lines are drawn in this one.
        palette.setColor(QPalette::PlaceholderText, QColor(0x67, 0x67, 0x6C));
    }
    setPalette(palette);
    // The sidebar's symbols are drawn in the text colour.
    const QColor ink = palette.color(QPalette::Text);
    const auto& all = settingspane::allCases();
    for (int row = 0; row < m_sidebar->count(); ++row)
        m_sidebar->item(row)->setIcon(symbolIcon(paneSymbol(all[std::size_t(row)]), ink, 15));
}

SettingsWindow::~SettingsWindow() = default;

void SettingsWindow::select() {
    const std::optional<SettingsPane> pane = m_navigation.pane();
    {
        const QSignalBlocker blocker(m_sidebar);
        m_sidebar->clearSelection();
        if (pane) {
            const auto& all = settingspane::allCases();
            const int row = static_cast<int>(std::find(all.begin(), all.end(), *pane) - all.begin());
            m_sidebar->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
        }
    }
    const SettingsPane shown = pane.value_or(SettingsPane::general);
    m_title->setText(paneTitle(pane));
    // A deselected row keeps the General pane on, without building it again.
    if (m_pane && shown == m_shown) return;
    if (m_pane) {
        m_detail->removeWidget(m_pane);
        // Its recorders stop and its choosers close before it goes.
        m_pane->hide();
        m_pane->deleteLater();
    }
    m_shown = shown;
    m_pane = makePane(shown);
    m_detail->addWidget(m_pane, 1);
}

QWidget* SettingsWindow::makePane(SettingsPane pane) {
    if (QWidget* made = m_panes.makePane(pane, m_navigation)) return made;
    // A pane the application does not provide shows an empty form.
    auto* empty = new QWidget;
    empty->setObjectName(QStringLiteral("emptyPane"));
    return empty;
}

void SettingsWindow::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    if (event->isAccepted()) Q_EMIT closed();
}

}  // namespace velto
