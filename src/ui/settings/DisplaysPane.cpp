#include "ui/settings/DisplaysPane.h"

#include "core/geometry/PanelSize.h"
#include "core/settings/SettingsStore.h"
#include "platform/ScreenDescriptors.h"
#include "platform/ScreenList.h"
#include "ui/support/SettingsBinding.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace velto {

DisplaysPane::DisplaysPane(SettingsStore& settings, ScreenList* screens, QWidget* parent)
    : SettingsForm(settings, parent), m_screenList(screens) {
    SettingsStore& s = store();
    readScreens();

    QFormLayout* showing = section(settings_texts::showing);
    m_mode = new QComboBox;
    addRow(showing, settings_texts::displayMode, m_mode);
    connect(m_mode, &QComboBox::activated, this, [this](int index) {
        const QVariant option = m_mode->itemData(index);
        if (!option.isValid()) return;
        const DisplayMode chosen = m_options[std::size_t(option.toInt())].mode;
        store().update([chosen](AppSettings& a) { a.displayMode = chosen; });
    });
    picker<NonNotchStyle>(showing, settings_texts::nonNotchStyle,
                          {{QStringLiteral("Pílula compacta"), NonNotchStyle::pill},
                           {QStringLiteral("Invisível até o cursor tocar o topo"), NonNotchStyle::hidden}},
                          settingsBinding(s, &AppSettings::nonNotchStyle));
    picker<FullscreenBehavior>(showing, settings_texts::fullscreen,
                               {{QStringLiteral("Ocultar o notch"), FullscreenBehavior::hide},
                                {QStringLiteral("Manter visível"), FullscreenBehavior::keepVisible}},
                               settingsBinding(s, &AppSettings::fullscreenBehavior));
    m_connected = section(settings_texts::connectedScreens);
    onRefresh([this] {
        fillModes();
        fillRows();
    });
    if (m_screenList)
        connect(m_screenList, &ScreenList::screensChanged, this, [this] {
            readScreens();
            refresh();
        });
}

void DisplaysPane::readScreens() { m_screens = m_screenList ? descriptors(*m_screenList) : std::vector<ScreenDescriptor>{}; }

void DisplaysPane::fillModes() {
    const DisplayMode stored = store().settings().displayMode;
    const QSignalBlocker blocker(m_mode);
    m_options = displayModeOptions(m_screens, stored);
    m_mode->clear();
    int selected = -1;
    for (std::size_t i = 0; i < m_options.size(); ++i) {
        if (i == std::size_t(displayModeGeneralOptions)) m_mode->insertSeparator(m_mode->count());
        m_mode->addItem(m_options[i].label, int(i));
        if (m_options[i].mode == stored) selected = m_mode->count() - 1;
    }
    if (m_options.size() == std::size_t(displayModeGeneralOptions)) m_mode->insertSeparator(m_mode->count());
    m_mode->setCurrentIndex(selected);
}

void DisplaysPane::fillRows() {
    while (m_connected->rowCount() > 0) m_connected->removeRow(0);
    m_rows.clear();
    const DisplayMode stored = store().settings().displayMode;
    for (const ScreenDescriptor& screen : m_screens) {
        auto* row = new QWidget;
        row->setObjectName(QString::number(screen.displayID));
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 2, 0, 2);
        layout->setSpacing(12);
        QLabel* icon = symbolLabel(screen.isBuiltIn ? QStringLiteral("laptopcomputer") : QStringLiteral("display"), 20);
        icon->setFixedWidth(30);
        layout->addWidget(icon);
        auto* text = new QVBoxLayout;
        text->setSpacing(2);
        auto* nameLine = new QHBoxLayout;
        nameLine->setSpacing(6);
        auto* name = new QLabel(screen.name);
        QFont medium = name->font();
        medium.setWeight(QFont::Medium);
        name->setFont(medium);
        nameLine->addWidget(name);
        if (screen.isPrimary) {
            QLabel* tag = secondaryLabel(settings_texts::primaryTag);
            QFont small = tag->font();
            small.setPointSizeF(small.pointSizeF() * 0.85);
            tag->setFont(small);
            nameLine->addWidget(tag);
        }
        nameLine->addStretch(1);
        text->addLayout(nameLine);
        QLabel* detail = secondaryLabel(screenDetail(screen));
        detail->setObjectName(QStringLiteral("detail"));
        text->addWidget(detail);
        layout->addLayout(text, 1);
        if (isScreenInUse(screen, stored, m_screens)) {
            QLabel* check = symbolLabel(QStringLiteral("checkmark.circle.fill"), 13);
            auto* inUse = new QLabel(settings_texts::inUse);
            inUse->setObjectName(QStringLiteral("inUse"));
            // A confirmation's green, dark enough on the light window and bright enough on the dark one.
            for (QLabel* part : {check, inUse}) {
                part->setForegroundRole(QPalette::WindowText);
                kit::setStatusTone(part, kit::StatusTone::success);
                layout->addWidget(part);
            }
        }
        m_connected->addRow(row);
        m_rows.push_back(row);
    }
}

}  // namespace velto
