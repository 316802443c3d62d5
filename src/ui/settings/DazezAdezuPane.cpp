#include "ui/settings/DazezAdezuPane.h"

#include "core/context/ProfileStore.h"
#include "core/settings/SettingsStore.h"
#include "platform/AppCatalog.h"
#include "system/context/ContextService.h"
#include "system/context/MenuBarService.h"
#include "system/permissions/PermissionsCenter.h"
#include "ui/panel/ModuleOverflowButton.h"
#include "ui/settings/DazezAdezuListing.h"
#include "ui/settings/SettingsChoosers.h"
#include "ui/settings/SettingsWindow.h"
#include "ui/support/SettingsBinding.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace velto {

namespace {

// Hides and lets go of every widget of a layout; a widget may be the one whose click got here.
void clear(QLayout* layout) {
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        } else if (QLayout* inner = item->layout()) {
            clear(inner);
        }
        delete item;
    }
}

QLabel* caption(const QString& text) {
    QLabel* label = secondaryLabel(text);
    QFont f = label->font();
    f.setPointSizeF(f.pointSizeF() * 0.85);
    label->setFont(f);
    return label;
}

QWidget* rowWidget(QHBoxLayout*& row, int spacing = -1) {
    auto* widget = new QWidget;
    row = new QHBoxLayout(widget);
    row->setContentsMargins(0, 0, 0, 0);
    if (spacing >= 0) row->setSpacing(spacing);
    return widget;
}

QLabel* fixedSymbol(const QString& name) {
    QLabel* symbol = symbolLabel(name, 14);
    symbol->setFixedWidth(20);
    return symbol;
}

// A menu entry of a tool; its symbol is drawn as the menu opens, in the colours it has then.
void addToolEntry(QMenu* menu, ContextTool tool, QObject* context, std::function<void()> act) {
    QAction* action = menu->addAction(detail(tool), context, std::move(act));
    action->setData(symbol(tool));
}

void tintOnShow(QMenu* menu) {
    QObject::connect(menu, &QMenu::aboutToShow, menu, [menu] {
        const QColor ink = menu->palette().color(QPalette::Text);
        for (QAction* action : menu->actions()) action->setIcon(symbolIcon(action->data().toString(), ink));
    });
}

}  // namespace

// ---- ProfileKeyRow ----

ProfileKeyRow::ProfileKeyRow(const ProfileItem& item, bool pinned, std::function<void()> togglePin,
                             std::function<void()> remove, QWidget* parent)
    : QWidget(parent) {
    setObjectName(item.id);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    row->addWidget(fixedSymbol(item.symbol));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(0);
    texts->addWidget(new QLabel(item.title));
    texts->addWidget(caption(itemDetail(item)));
    row->addLayout(texts, 1);
    m_pin = symbolButton(pinned ? QStringLiteral("pin.fill") : QStringLiteral("pin"),
                         pinned ? dazez_texts::unpin : dazez_texts::pin);
    m_remove = symbolButton(QStringLiteral("minus.circle"), dazez_texts::removeKey);
    row->addWidget(m_pin);
    row->addWidget(m_remove);
    connect(m_pin, &QToolButton::clicked, this, [togglePin = std::move(togglePin)] { togglePin(); });
    connect(m_remove, &QToolButton::clicked, this, [remove = std::move(remove)] { remove(); });
}

// ---- ShortcutItemEditor ----

ShortcutItemEditor::ShortcutItemEditor(QWidget* parent) : QDialog(parent) {
    setWindowTitle(dazez_texts::newShortcut);
    setFixedWidth(440);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);
    auto* heading = new QLabel(dazez_texts::newShortcut);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    column->addWidget(heading);

    auto* form = new QFormLayout;
    m_name = new QLineEdit;
    m_name->setPlaceholderText(dazez_texts::keyNamePlaceholder);
    m_name->setAccessibleName(dazez_texts::keyName);
    form->addRow(dazez_texts::keyName, m_name);
    m_key = new QLineEdit;
    m_key->setPlaceholderText(dazez_texts::keyPlaceholder);
    m_key->setAccessibleName(dazez_texts::key);
    form->addRow(dazez_texts::key, m_key);

    QHBoxLayout* modifiers = nullptr;
    QWidget* modifierRow = rowWidget(modifiers);
    // Named as the keystroke reaches the application here.
    m_ctrl = new QCheckBox(QStringLiteral("Ctrl"));
    m_alt = new QCheckBox(QStringLiteral("Alt"));
    m_shift = new QCheckBox(QStringLiteral("Shift"));
    for (QCheckBox* box : {m_ctrl, m_alt, m_shift}) {
        modifiers->addWidget(box);
        connect(box, &QCheckBox::toggled, this, &ShortcutItemEditor::update);
    }
    modifiers->addStretch(1);
    m_preview = secondaryLabel({});
    m_preview->setWordWrap(false);
    modifiers->addWidget(m_preview);
    form->addRow(modifierRow);

    QHBoxLayout* iconRow = nullptr;
    QWidget* icons = rowWidget(iconRow, 0);
    m_icons = new QButtonGroup(this);
    m_icons->setExclusive(true);
    const QStringList& symbols = shortcutSymbols();
    for (int i = 0; i < symbols.size(); ++i) {
        QToolButton* button = symbolButton(symbols[i], symbols[i]);
        button->setObjectName(symbols[i]);
        button->setCheckable(true);
        button->setChecked(i == 0);
        m_icons->addButton(button, i);
        iconRow->addWidget(button);
    }
    iconRow->addStretch(1);
    icons->setAccessibleName(dazez_texts::icon);
    form->addRow(dazez_texts::icon, icons);
    column->addLayout(form);

    QHBoxLayout* buttons = nullptr;
    QWidget* buttonRow = rowWidget(buttons);
    buttons->addStretch(1);
    auto* cancelButton = new QPushButton(dazez_texts::cancel);
    m_add = new QPushButton(dazez_texts::add);
    m_add->setDefault(true);
    buttons->addWidget(cancelButton);
    buttons->addWidget(m_add);
    column->addWidget(buttonRow);
    connect(cancelButton, &QPushButton::clicked, this, &ShortcutItemEditor::reject);
    connect(m_add, &QPushButton::clicked, this, &ShortcutItemEditor::accept);
    connect(m_key, &QLineEdit::textChanged, this, &ShortcutItemEditor::update);
    update();
}

void ShortcutItemEditor::update() {
    const KeyCombo::Modifiers modifiers = editorModifiers(m_ctrl->isChecked(), m_alt->isChecked(), m_shift->isChecked());
    const std::optional<QString> key = acceptedKey(m_key->text());
    m_add->setEnabled(key.has_value());
    // What is typed is shown as it would be sent, even before it is a key the editor takes.
    m_preview->setText(m_key->text().isEmpty() ? QString()
                                               : Shortcut(key.value_or(m_key->text().toLower()), modifiers).display());
}

void ShortcutItemEditor::accept() {
    const KeyCombo::Modifiers modifiers = editorModifiers(m_ctrl->isChecked(), m_alt->isChecked(), m_shift->isChecked());
    const QString symbol = shortcutSymbols().value(m_icons->checkedId(), shortcutSymbols().front());
    const std::optional<ProfileItem> item = shortcutItem(m_name->text(), symbol, m_key->text(), modifiers);
    if (item && save) save(*item);
}

void ShortcutItemEditor::reject() {
    if (cancel) cancel();
}

// ---- DazezAdezuPane ----

DazezAdezuPane::DazezAdezuPane(SettingsStore& settings, ProfileStore* profiles, AppCatalog* catalog,
                               ContextService* context, MenuBarService* menus, PermissionsCenter* permissions,
                               SettingsChoosers* choosers, SettingsNavigation* navigation, QWidget* parent)
    : SettingsForm(settings, parent), m_profiles(profiles), m_apps(catalog), m_context(context), m_menus(menus),
      m_permissions(permissions), m_choosers(choosers), m_navigation(navigation) {
    SettingsStore& s = store();
    QFormLayout* first = section({}, dazez_texts::footer);
    toggle(first, dazez_texts::enabled, settingsBinding(s, &AppSettings::dazezAdezuEnabled));
    picker<DazezAdezuSides>(first, dazez_texts::sides,
                            {{dazez_texts::right, DazezAdezuSides::right}, {dazez_texts::both, DazezAdezuSides::both}},
                            settingsBinding(s, &AppSettings::dazezAdezuSides));
    // Both answers are built once; which one shows is read again each time the pane comes on screen.
    QHBoxLayout* trustRow = nullptr;
    m_trust = rowWidget(trustRow);
    m_trusted = new QWidget;
    auto* trustedRow = new QHBoxLayout(m_trusted);
    trustedRow->setContentsMargins(0, 0, 0, 0);
    QLabel* mark = symbolLabel(QStringLiteral("checkmark.circle.fill"), 13);
    auto* granted = new QLabel(dazez_texts::trusted);
    for (QLabel* label : {mark, granted}) {
        QPalette p = label->palette();
        p.setColor(QPalette::WindowText, QColor(0x2E, 0xA0, 0x43));
        label->setPalette(p);
        label->setForegroundRole(QPalette::WindowText);
        trustedRow->addWidget(label);
    }
    m_allowAccessibility = new QPushButton(dazez_texts::allowAccessibility);
    m_allowAccessibility->setEnabled(m_permissions != nullptr);
    connect(m_allowAccessibility, &QPushButton::clicked, this, [this] {
        if (m_permissions) m_permissions->openSystemSettings(PermissionKind::accessibility);
    });
    trustRow->addWidget(m_trusted);
    trustRow->addWidget(m_allowAccessibility);
    trustRow->addStretch(1);
    addRow(first, dazez_texts::shortcutsAndMenus, m_trust);
    fillTrust();

    // The profile editor's sections stand between the first section and the tools.
    auto* editor = new QWidget;
    m_editorColumn = new QVBoxLayout(editor);
    m_editorColumn->setContentsMargins(0, 0, 0, 0);
    m_editorColumn->setSpacing(column()->spacing());
    column()->insertWidget(column()->count() - 1, editor);
    m_optional.push_back(editor);
    if (m_profiles)
        connect(m_profiles, &ProfileStore::customChanged, this, &DazezAdezuPane::fillEditor);

    int before = column()->count();
    QFormLayout* fallback = section(dazez_texts::fallback, dazez_texts::fallbackFooter);
    collectSince(before);
    m_categoryPicker = new QComboBox;
    for (AppContextCategory category : allAppContextCategories) m_categoryPicker->addItem(title(category));
    m_categoryPicker->setCurrentIndex(int(std::ranges::find(allAppContextCategories, m_category) -
                                          allAppContextCategories.begin()));
    addRow(fallback, dazez_texts::kind, m_categoryPicker);
    connect(m_categoryPicker, &QComboBox::activated, this,
            [this](int index) { setCategory(allAppContextCategories[std::size_t(index)]); });
    auto* tools = new QWidget;
    m_toolColumn = new QVBoxLayout(tools);
    m_toolColumn->setContentsMargins(0, 0, 0, 0);
    m_toolColumn->setSpacing(2);
    fallback->addRow(tools);
    m_addTool = new QPushButton(dazez_texts::addTool);
    m_addTool->setMenu(new QMenu(m_addTool));
    tintOnShow(m_addTool->menu());
    m_addTool->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    fallback->addRow(m_addTool);

    before = column()->count();
    QFormLayout* ignored = section(dazez_texts::ignored);
    collectSince(before);
    auto* apps = new QWidget;
    m_ignoredColumn = new QVBoxLayout(apps);
    m_ignoredColumn->setContentsMargins(0, 0, 0, 0);
    m_ignoredColumn->setSpacing(2);
    ignored->addRow(apps);
    auto* addApp = new QPushButton(dazez_texts::addApp);
    addApp->setEnabled(m_choosers != nullptr);
    addApp->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    ignored->addRow(addApp);
    connect(addApp, &QPushButton::clicked, this, &DazezAdezuPane::addIgnoredApp);

    onRefresh([this] {
        const bool on = store().settings().dazezAdezuEnabled;
        for (QWidget* w : m_optional) w->setVisible(on);
        fillTools();
        fillIgnored();
    });
    fillEditor();
}

DazezAdezuPane::~DazezAdezuPane() = default;

QWidget* DazezAdezuPane::collectSince(int count) {
    QWidget* last = nullptr;
    // The column ends in its stretch, after what was added since.
    for (int i = count - 1; i < column()->count() - 1; ++i)
        if (QWidget* w = column()->itemAt(i)->widget()) m_optional.push_back(last = w);
    return last;
}

void DazezAdezuPane::tintKinds() {
    const QColor ink = palette().color(QPalette::Text);
    for (std::size_t i = 0; i < allAppContextCategories.size(); ++i)
        m_categoryPicker->setItemIcon(int(i), symbolIcon(symbol(allAppContextCategories[i]), ink));
}

void DazezAdezuPane::showEvent(QShowEvent* event) {
    SettingsForm::showEvent(event);
    tintKinds();
    fillTrust();
    chooseSelection();
}

void DazezAdezuPane::changeEvent(QEvent* event) {
    SettingsForm::changeEvent(event);
    if (event->type() == QEvent::PaletteChange && m_categoryPicker) tintKinds();
    // A request may carry a profile while the window already shows this pane.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && isVisible()) {
        fillTrust();
        chooseSelection();
    }
}

void DazezAdezuPane::chooseSelection() {
    if (!m_profiles) return;
    std::optional<QString> focus = m_navigation ? m_navigation->takeSelection(SettingsPane::dazezAdezu) : std::nullopt;
    std::optional<QString> front;
    if (m_context && m_context->frontApp()) front = m_context->frontApp()->bundleID;
    setSelection(velto::chooseSelection(focus, m_selection, front, *m_profiles));
}

void DazezAdezuPane::setSelection(const QString& profileID) {
    if (profileID == m_selection && m_profilePicker) return;
    m_selection = profileID;
    fillEditor();
}

void DazezAdezuPane::setCategory(AppContextCategory category) {
    m_category = category;
    const QSignalBlocker blocker(m_categoryPicker);
    m_categoryPicker->setCurrentIndex(int(std::ranges::find(allAppContextCategories, category) -
                                          allAppContextCategories.begin()));
    fillTools();
}

void DazezAdezuPane::fillTrust() {
    const bool trusted = m_menus && m_menus->isTrusted();
    m_trusted->setVisible(trusted);
    m_allowAccessibility->setVisible(!trusted);
}

void DazezAdezuPane::editProfile(const std::function<void(AppProfile&)>& edit) {
    if (m_profiles && !m_selection.isEmpty()) m_profiles->update(m_selection, edit);
}

void DazezAdezuPane::fillEditor() {
    clear(m_editorColumn);
    m_profilePicker = nullptr;
    m_appsLabel = nullptr;
    m_profileButton = nullptr;
    m_emptyStrip = nullptr;
    m_stripRows.clear();
    m_keySectionTitles.clear();
    m_keyRows.clear();
    if (!m_profiles) return;
    const std::vector<AppProfile> profiles = m_profiles->all();
    const auto found = std::ranges::find(profiles, m_selection, &AppProfile::id);
    const AppProfile* selected = found == profiles.end() ? nullptr : &*found;
    buildProfileSection(m_editorColumn, profiles, selected);
    if (!selected) return;
    buildStrip(m_editorColumn, *selected);
    for (const ProfileSection& keys : selected->sections) {
        QFormLayout* form = section(keys.title, {}, m_editorColumn);
        m_keySectionTitles << keys.title;
        for (const ProfileItem& item : keys.items) {
            const QString id = item.id;
            const bool pinned = std::ranges::find(selected->pinned, id) != selected->pinned.end();
            auto* row = new ProfileKeyRow(
                item, pinned, [this, id] { editProfile([&](AppProfile& p) { p.togglePin(id); }); },
                [this, id] { editProfile([&](AppProfile& p) { p.removeItem(id); }); });
            form->addRow(row);
            m_keyRows.emplace_back(id, row);
        }
    }
    buildAddKey(m_editorColumn, *selected);
}

void DazezAdezuPane::buildProfileSection(QVBoxLayout* into, const std::vector<AppProfile>& profiles,
                                         const AppProfile* selected) {
    ProfileStore& store = *m_profiles;
    QFormLayout* form = section(dazez_texts::profile, {}, into);
    m_profilePicker = new QComboBox;
    for (const AppProfile& p : profiles) m_profilePicker->addItem(profileEntry(p, store.isModified(p.id)), p.id);
    m_profilePicker->setCurrentIndex(m_profilePicker->findData(m_selection));
    addRow(form, dazez_texts::program, m_profilePicker);
    connect(m_profilePicker, &QComboBox::activated, this,
            [this](int index) { setSelection(m_profilePicker->itemData(index).toString()); });
    if (selected) {
        QStringList names;
        for (const QString& id : selected->bundleIDs) names << applicationName(m_apps, id);
        m_appsLabel = secondaryLabel(names.join(QStringLiteral(", ")));
        m_appsLabel->setMaximumHeight(m_appsLabel->fontMetrics().lineSpacing() * 2);
        addRow(form, dazez_texts::apps, m_appsLabel);
    }
    QHBoxLayout* row = nullptr;
    QWidget* buttons = rowWidget(row);
    auto* create = new QPushButton(dazez_texts::newProfile);
    create->setEnabled(m_choosers != nullptr);
    connect(create, &QPushButton::clicked, this, &DazezAdezuPane::newProfileForApp);
    row->addWidget(create);
    row->addStretch(1);
    const auto& custom = store.custom();
    if (selected && std::ranges::find(custom, selected->id, &AppProfile::id) != custom.end()) {
        m_profileButton = new QPushButton(selected->isBuiltIn ? dazez_texts::restoreOriginal : dazez_texts::deleteProfile);
        connect(m_profileButton, &QPushButton::clicked, this, &DazezAdezuPane::deleteOrRestoreProfile);
        row->addWidget(m_profileButton);
    }
    form->addRow(buttons);
}

void DazezAdezuPane::buildStrip(QVBoxLayout* into, const AppProfile& profile) {
    QFormLayout* form = section(dazez_texts::strip, dazez_texts::stripFooter, into);
    const std::vector<ProfileItem> pinned = profile.pinnedItems();
    if (pinned.empty()) {
        m_emptyStrip = secondaryLabel(dazez_texts::emptyStrip);
        form->addRow(m_emptyStrip);
        return;
    }
    for (int position = 0; position < int(pinned.size()); ++position) {
        const ProfileItem& item = pinned[std::size_t(position)];
        QHBoxLayout* row = nullptr;
        QWidget* widget = rowWidget(row, 10);
        widget->setObjectName(item.id);
        row->addWidget(fixedSymbol(item.symbol));
        row->addWidget(new QLabel(item.title));
        if (const std::optional<QString> hint = item.hint()) row->addWidget(caption(*hint));
        row->addStretch(1);
        QToolButton* up = symbolButton(QStringLiteral("chevron.up"), settings_texts::moveUp);
        QToolButton* down = symbolButton(QStringLiteral("chevron.down"), settings_texts::moveDown);
        up->setEnabled(position > 0);
        down->setEnabled(position + 1 < int(pinned.size()));
        const QString id = profile.id;
        connect(up, &QToolButton::clicked, this, [this, id, position] { moveStripKey(*m_profiles, id, position, -1); });
        connect(down, &QToolButton::clicked, this, [this, id, position] { moveStripKey(*m_profiles, id, position, 1); });
        row->addWidget(up);
        row->addWidget(down);
        form->addRow(widget);
        m_stripRows.push_back({item.id, up, down});
    }
}

void DazezAdezuPane::buildAddKey(QVBoxLayout* into, const AppProfile&) {
    QFormLayout* form = section(dazez_texts::addKey, {}, into);
    QHBoxLayout* row = nullptr;
    QWidget* buttons = rowWidget(row);
    auto* shortcut = new QPushButton(dazez_texts::shortcutKey);
    connect(shortcut, &QPushButton::clicked, this, &DazezAdezuPane::openShortcutEditor);
    auto* tool = new QPushButton(dazez_texts::toolKey);
    auto* menu = new QMenu(tool);
    tintOnShow(menu);
    for (ContextTool t : allContextTools) addToolEntry(menu, t, this, [this, t] { addToolKey(t); });
    tool->setMenu(menu);
    tool->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    row->addWidget(shortcut);
    row->addWidget(tool);
    row->addStretch(1);
    form->addRow(buttons);
    form->addRow(caption(dazez_texts::menuKeyHint));
}

ProfileKeyRow* DazezAdezuPane::keyRow(const QString& itemID) const {
    for (const auto& [id, row] : m_keyRows)
        if (id == itemID) return row;
    return nullptr;
}

void DazezAdezuPane::newProfileForApp() {
    if (!m_profiles || !m_choosers) return;
    const std::optional<QString> picked = m_choosers->chooseApp(window());
    if (!picked || picked->isEmpty()) return;
    setSelection(profileForApp(*m_profiles, *picked, applicationName(m_apps, *picked)));
}

void DazezAdezuPane::deleteOrRestoreProfile() {
    if (!m_profiles || m_selection.isEmpty()) return;
    const auto& custom = m_profiles->custom();
    const auto mine = std::ranges::find(custom, m_selection, &AppProfile::id);
    if (mine == custom.end()) return;
    const bool builtIn = mine->isBuiltIn;
    const QString id = m_selection;
    m_profiles->reset(id);
    // A restored built-in profile stays selected; after a deletion the first of the list is.
    if (!builtIn) setSelection(selectionAfterDeletion(m_profiles->all()));
    else fillEditor();
}

void DazezAdezuPane::addToolKey(ContextTool tool) {
    if (m_profiles && !m_selection.isEmpty()) addKeyToProfile(*m_profiles, m_selection, toolItem(tool));
}

void DazezAdezuPane::openShortcutEditor() {
    if (m_editor) return;
    m_editor = new ShortcutItemEditor(this);
    m_editor->setWindowModality(Qt::WindowModal);
    // The sheet goes at once; a new one may open while it is being deleted.
    const auto dismiss = [this] {
        if (ShortcutItemEditor* editor = m_editor) {
            m_editor.clear();
            // Not close(): a dialog's close asks reject() again.
            editor->hide();
            editor->deleteLater();
        }
    };
    m_editor->save = [this, dismiss](const ProfileItem& item) {
        if (m_profiles && !m_selection.isEmpty()) addKeyToProfile(*m_profiles, m_selection, item);
        dismiss();
    };
    m_editor->cancel = dismiss;
    m_editor->open();
}

void DazezAdezuPane::addTool(ContextTool tool) {
    store().update([&](AppSettings& a) { editTools(a, m_category, [&](std::vector<ContextTool>& list) { list.push_back(tool); }); });
}

void DazezAdezuPane::fillTools() {
    const std::vector<ContextTool> tools = store().settings().tools(m_category);
    if (m_shownTools == tools) return;
    m_shownTools = tools;
    clear(m_toolColumn);
    m_toolRows.clear();
    for (ContextTool tool : tools) {
        QHBoxLayout* row = nullptr;
        QWidget* widget = rowWidget(row);
        widget->setObjectName(json::toRawQString(tool));
        row->addWidget(fixedSymbol(symbol(tool)));
        row->addWidget(new QLabel(detail(tool)), 1);
        QToolButton* remove = symbolButton(QStringLiteral("minus.circle"), settings_texts::removeApp + QLatin1Char(' ') + detail(tool));
        connect(remove, &QToolButton::clicked, this, [this, tool] {
            store().update([&](AppSettings& a) {
                editTools(a, m_category, [&](std::vector<ContextTool>& list) { std::erase(list, tool); });
            });
        });
        row->addWidget(remove);
        m_toolColumn->addWidget(widget);
        m_toolRows << detail(tool);
    }
    QMenu* menu = m_addTool->menu();
    menu->clear();
    for (ContextTool tool : addableTools(tools)) addToolEntry(menu, tool, this, [this, tool] { addTool(tool); });
}

void DazezAdezuPane::addIgnoredApp() {
    if (!m_choosers) return;
    const std::optional<QString> picked = m_choosers->chooseApp(window());
    if (!picked || picked->isEmpty()) return;
    store().update([&](AppSettings& a) { a.dazezAdezuIgnoredApps = withIgnoredApp(a.dazezAdezuIgnoredApps, *picked); });
}

void DazezAdezuPane::fillIgnored() {
    const std::vector<QString>& ids = store().settings().dazezAdezuIgnoredApps;
    if (m_shownIgnored == ids) return;
    m_shownIgnored = ids;
    clear(m_ignoredColumn);
    m_ignoredNames.clear();
    for (const QString& id : ids) {
        QHBoxLayout* row = nullptr;
        QWidget* widget = rowWidget(row);
        widget->setObjectName(id);
        if (m_context) {
            const QIcon icon = m_context->icon(id);
            if (!icon.isNull()) {
                auto* image = new QLabel;
                image->setPixmap(icon.pixmap(18, 18));
                image->setFixedSize(18, 18);
                row->addWidget(image);
            }
        }
        const QString name = applicationName(m_apps, id);
        m_ignoredNames << name;
        row->addWidget(new QLabel(name), 1);
        QToolButton* remove = symbolButton(QStringLiteral("minus.circle"), settings_texts::removeApp + QLatin1Char(' ') + name);
        connect(remove, &QToolButton::clicked, this, [this, id] {
            store().update([&](AppSettings& a) { std::erase(a.dazezAdezuIgnoredApps, id); });
        });
        row->addWidget(remove);
        m_ignoredColumn->addWidget(widget);
    }
}

}  // namespace velto
