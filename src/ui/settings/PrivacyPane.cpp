#include "ui/settings/PrivacyPane.h"

#include "core/clipboard/ClipboardStore.h"
#include "core/settings/SettingsStore.h"
#include "platform/AppCatalog.h"
#include "system/notifications/SystemNotifier.h"
#include "system/permissions/PermissionsCenter.h"
#include "system/security/DataProtectionStatus.h"
#include "ui/kit/StatusTone.h"
#include "ui/settings/SettingsChoosers.h"
#include "ui/support/SettingsBinding.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QUuid>
#include <QVBoxLayout>

#include <optional>

namespace velto {

namespace {

std::optional<kit::StatusTone> tone(BadgeTint tint) {
    switch (tint) {
    case BadgeTint::green: return kit::StatusTone::success;
    case BadgeTint::red: return kit::StatusTone::error;
    case BadgeTint::orange: return kit::StatusTone::warning;
    case BadgeTint::secondary: break;
    }
    return std::nullopt;
}

QLabel* captionLabel(const QString& text, double scale) {
    QLabel* label = secondaryLabel(text);
    QFont f = label->font();
    f.setPointSizeF(f.pointSizeF() * scale);
    label->setFont(f);
    return label;
}

}  // namespace

StatusBadge::StatusBadge(const PermissionStatus& status, QWidget* parent) : QLabel(status.label(), parent) {
    QFont f = font();
    f.setPointSizeF(f.pointSizeF() * 0.85);
    f.setWeight(QFont::Medium);
    setFont(f);
    setContentsMargins(6, 1, 6, 1);
    if (const auto shown = tone(badgeTint(status))) kit::setStatusTone(this, *shown);
    else setForegroundRole(QPalette::PlaceholderText);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void StatusBadge::paintEvent(QPaintEvent* event) {
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor fill = colour();
        fill.setAlphaF(0.15);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.drawRoundedRect(r, r.height() / 2, r.height() / 2);
    }
    QLabel::paintEvent(event);
}

PermissionRow::PermissionRow(PermissionKind kind, const PermissionStatus& status, PermissionsCenter* permissions,
                             QWidget* parent)
    : QWidget(parent) {
    setObjectName(id(kind));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 2, 0, 2);
    row->setSpacing(12);
    QLabel* symbol = symbolLabel(velto::symbol(kind), 17);
    symbol->setFixedWidth(26);
    row->addWidget(symbol, 0, Qt::AlignTop);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(3);
    auto* titleLine = new QHBoxLayout;
    auto* title = new QLabel(velto::title(kind));
    QFont medium = title->font();
    medium.setWeight(QFont::Medium);
    title->setFont(medium);
    titleLine->addWidget(title);
    m_badge = new StatusBadge(status);
    titleLine->addWidget(m_badge);
    titleLine->addStretch(1);
    texts->addLayout(titleLine);
    texts->addWidget(captionLabel(explanation(kind), 0.95));
    texts->addWidget(captionLabel(usageLine(kind), 0.85));
    row->addLayout(texts, 1);

    const PermissionAction action = permissionAction(kind, status);
    if (action == PermissionAction::none || !permissions) return;
    m_button = new QPushButton(action == PermissionAction::allow ? settings_texts::allow : settings_texts::openSettings);
    m_button->setAccessibleName(m_button->text() + QStringLiteral(" — ") + velto::title(kind));
    row->addWidget(m_button, 0, Qt::AlignTop);
    QPointer<PermissionsCenter> center(permissions);
    // The center stores what it reads and announces it; the list is rebuilt from there.
    connect(m_button, &QPushButton::clicked, this, [center, kind, action] {
        if (!center) return;
        if (action == PermissionAction::allow)
            center->request(kind);
        else
            center->openSystemSettings(kind);
    });
}

PrivacyPane::PrivacyPane(SettingsStore& settings, PermissionsCenter* permissions, SystemNotifier* notifier,
                         const DataProtectionStatus* dataProtection, ClipboardStore* clipboard, AppCatalog* apps,
                         SettingsChoosers* choosers, QWidget* parent)
    : SettingsForm(settings, parent), m_permissions(permissions), m_notifier(notifier),
      m_dataProtection(dataProtection), m_clipboard(clipboard), m_apps(apps), m_choosers(choosers) {
    QFormLayout* statement = section({});
    statement->addRow(secondaryLabel(settings_texts::privacyStatement));
    buildPermissions();
    buildProtection();
    buildClipboard();

    QFormLayout* notifications = section(settings_texts::notifications);
    auto* testRow = new QWidget;
    auto* test = new QHBoxLayout(testRow);
    test->setContentsMargins(0, 0, 0, 0);
    m_testButton = new QPushButton(settings_texts::sendTestNotification);
    m_testButton->setEnabled(m_notifier != nullptr);
    m_testResult = statusLabel(settings_texts::notifications);
    test->addWidget(m_testButton);
    test->addWidget(m_testResult, 1);
    notifications->addRow(testRow);
    connect(m_testButton, &QPushButton::clicked, this, &PrivacyPane::sendTestNotification);

    confirmClearClipboard = [this]() -> std::optional<bool> {
        QMessageBox box(QMessageBox::Warning, settings_texts::windowTitle, settings_texts::clearClipboardQuestion,
                        QMessageBox::Cancel, this);
        QPushButton* exceptKept = box.addButton(settings_texts::clearExceptKept, QMessageBox::DestructiveRole);
        QPushButton* all = box.addButton(settings_texts::clearAll, QMessageBox::DestructiveRole);
        box.exec();
        if (box.clickedButton() == exceptKept) return false;
        if (box.clickedButton() == all) return true;
        return std::nullopt;
    };
}

void PrivacyPane::buildPermissions() {
    QFormLayout* permissions = section(settings_texts::permissions, settings_texts::permissionsFooter);
    auto* list = new QWidget;
    m_permissionRows = new QVBoxLayout(list);
    m_permissionRows->setContentsMargins(0, 0, 0, 0);
    m_permissionRows->setSpacing(10);
    permissions->addRow(list);
    fillPermissions();
    if (m_permissions)
        connect(m_permissions, &PermissionsCenter::statusesChanged, this, &PrivacyPane::fillPermissions);
}

void PrivacyPane::fillPermissions() {
    for (auto& [kind, row] : m_rows) {
        m_permissionRows->removeWidget(row);
        row->hide();
        row->deleteLater();
    }
    m_rows.clear();
    for (PermissionKind kind : allPermissionKinds) {
        const PermissionStatus status =
            m_permissions ? m_permissions->status(kind) : PermissionStatus::notDetermined();
        auto* row = new PermissionRow(kind, status, m_permissions);
        m_permissionRows->addWidget(row);
        m_rows.emplace_back(kind, row);
    }
}

PermissionRow* PrivacyPane::permissionRow(PermissionKind kind) const {
    for (const auto& [k, row] : m_rows)
        if (k == kind) return row;
    return nullptr;
}

void PrivacyPane::buildProtection() {
    if (!m_dataProtection) return;
    QFormLayout* protection = section(settings_texts::protection, settings_texts::protectionFooter);
    const DataProtectionStatus::Presentation shown = m_dataProtection->presentation();
    auto* titleRow = new QWidget;
    auto* line = new QHBoxLayout(titleRow);
    line->setContentsMargins(0, 0, 0, 0);
    QLabel* symbol = symbolLabel(shown.symbol, 14);
    m_protectionTitle = new QLabel(shown.title);
    line->addWidget(symbol);
    line->addWidget(m_protectionTitle, 1);
    if (shown.tint == DataProtectionStatus::Tint::warning) {
        kit::setStatusTone(symbol, kit::StatusTone::warning);
        kit::setStatusTone(m_protectionTitle, kit::StatusTone::warning);
    } else if (shown.tint == DataProtectionStatus::Tint::secondary) {
        m_protectionTitle->setForegroundRole(QPalette::PlaceholderText);
    } else {
        symbol->setForegroundRole(QPalette::WindowText);
    }
    protection->addRow(titleRow);
    if (shown.text) {
        // The reason is set as plain text, so whatever it holds is shown as it is.
        m_protectionText = secondaryLabel(*shown.text);
        m_protectionText->setTextFormat(Qt::PlainText);
        protection->addRow(m_protectionText);
    }
}

void PrivacyPane::buildClipboard() {
    if (!m_clipboard) return;
    SettingsStore& s = store();
    QFormLayout* clipboard = section(settings_texts::clipboard, settings_texts::clipboardFooter);
    toggle(clipboard, settings_texts::keepClipboard, settingsBinding(s, &AppSettings::clipboardEnabled));
    toggle(clipboard, settings_texts::pauseMonitoring, settingsBinding(s, &AppSettings::clipboardPaused));
    std::vector<std::pair<QString, std::int64_t>> limits;
    for (std::int64_t n : clipboardItemLimits()) limits.emplace_back(countLabel(n, CountUnit::plain), n);
    picker<std::int64_t>(clipboard, settings_texts::itemLimit, limits, settingsBinding(s, &AppSettings::clipboardMaxItems));
    std::vector<std::pair<QString, std::int64_t>> days;
    for (std::int64_t n : clipboardRetentions()) days.emplace_back(countLabel(n, CountUnit::days), n);
    QComboBox* keep = picker<std::int64_t>(clipboard, settings_texts::keepFor, days,
                                           settingsBinding(s, &AppSettings::clipboardRetentionDays));
    keep->setObjectName(QStringLiteral("clipboardRetention"));

    m_addApp = new QPushButton(settings_texts::addApp);
    m_addApp->setEnabled(m_choosers != nullptr);
    addRow(clipboard, settings_texts::ignoredApps, m_addApp);
    connect(m_addApp, &QPushButton::clicked, this, [this] {
        if (!m_choosers) return;
        const std::optional<QString> picked = m_choosers->chooseApp(window());
        if (!picked || picked->isEmpty()) return;
        store().update([&](AppSettings& a) { a.clipboardIgnoredBundleIDs = withIgnoredApp(a.clipboardIgnoredBundleIDs, *picked); });
    });
    auto* ignored = new QWidget;
    m_ignoredRows = new QVBoxLayout(ignored);
    m_ignoredRows->setContentsMargins(0, 0, 0, 0);
    m_ignoredRows->setSpacing(2);
    clipboard->addRow(ignored);

    auto* countRow = new QWidget;
    auto* count = new QHBoxLayout(countRow);
    count->setContentsMargins(0, 0, 0, 0);
    m_storedCount = secondaryLabel({});
    auto* clear = new QPushButton(settings_texts::clearClipboard);
    count->addWidget(m_storedCount, 1);
    count->addWidget(clear);
    clipboard->addRow(countRow);
    const auto showCount = [this] {
        m_storedCount->setText(QString::number(m_clipboard->items().size()) + settings_texts::storedItems);
    };
    showCount();
    connect(m_clipboard, &ClipboardStore::itemsChanged, this, showCount);
    connect(clear, &QPushButton::clicked, this, [this] {
        if (!confirmClearClipboard) return;
        if (const std::optional<bool> includingKept = confirmClearClipboard()) m_clipboard->clear(*includingKept);
    });

    // Rows below the first stay only while a history is kept; hiding them changes nothing stored.
    onRefresh([this, clipboard] {
        const bool enabled = store().settings().clipboardEnabled;
        for (int row = 1; row < clipboard->rowCount(); ++row) clipboard->setRowVisible(row, enabled);
        fillIgnored();
    });
}

void PrivacyPane::fillIgnored() {
    const std::vector<QString>& ids = store().settings().clipboardIgnoredBundleIDs;
    if (ids == m_shownIgnored && m_ignoredRows->count() == static_cast<int>(ids.size())) return;
    m_shownIgnored = ids;
    while (QLayoutItem* item = m_ignoredRows->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    m_ignoredNames.clear();
    for (const QString& id : ids) {
        const QString name = applicationName(m_apps, id);
        m_ignoredNames << name;
        auto* rowWidget = new QWidget;
        rowWidget->setObjectName(id);
        auto* row = new QHBoxLayout(rowWidget);
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(secondaryLabel(name), 1);
        QToolButton* remove = symbolButton(QStringLiteral("minus.circle"), settings_texts::removeApp + QLatin1Char(' ') + name);
        row->addWidget(remove);
        connect(remove, &QToolButton::clicked, this, [this, id] {
            store().update([&](AppSettings& a) { a.clipboardIgnoredBundleIDs = withVisibility(a.clipboardIgnoredBundleIDs, id, true); });
        });
        m_ignoredRows->addWidget(rowWidget);
    }
}

QStringList PrivacyPane::ignoredNames() const { return m_ignoredNames; }

void PrivacyPane::sendTestNotification() {
    if (!m_notifier) return;
    QPointer<PrivacyPane> self(this);
    // A fresh identifier each time, so one test never replaces another.
    m_notifier->send(settings_texts::testTitle, settings_texts::testBody,
                             QUuid::createUuid().toString(QUuid::WithoutBraces), [self](SendResult result) {
                                 if (!self) return;
                                 self->m_testResult->setText(notificationTestMessage(result));
                                 Q_EMIT self->testFinished();
                             });
}

void PrivacyPane::showEvent(QShowEvent* event) {
    SettingsForm::showEvent(event);
    if (!m_permissions) return;
    const quint64 round = ++m_refreshRound;
    QTimer::singleShot(0, this, [this, round] { refreshNext(round, 0); });
}

void PrivacyPane::hideEvent(QHideEvent* event) {
    ++m_refreshRound;  // a refresh under way stops at its next kind
    SettingsForm::hideEvent(event);
}

void PrivacyPane::refreshNext(quint64 round, std::size_t index) {
    if (round != m_refreshRound || index >= allPermissionKinds.size()) return;
    m_permissions->refresh(allPermissionKinds[index]);
    QTimer::singleShot(0, this, [this, round, index] { refreshNext(round, index + 1); });
}

}  // namespace velto
