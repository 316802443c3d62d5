#include "ui/settings/DataPane.h"

#include "core/settings/SettingsStore.h"

#include <QFormLayout>
#include <QFutureWatcher>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QtConcurrent/QtConcurrentRun>

namespace velto {

DataPane::DataPane(const SettingsSources& sources, QWidget* parent)
    : SettingsForm(*sources.settings, parent), m_sources(sources) {
    if (const auto& issue = store().loadIssue()) {
        QFormLayout* warning = section({});
        m_loadIssue = new QLabel(QStringLiteral("⚠ ") + *issue);
        m_loadIssue->setWordWrap(true);
        QPalette orange = m_loadIssue->palette();
        orange.setColor(QPalette::WindowText, QColor(0xE6, 0x7E, 0x22));
        m_loadIssue->setPalette(orange);
        warning->addRow(m_loadIssue);
    }

    QFormLayout* configuration = section(settings_texts::configuration);
    auto* buttonsRow = new QWidget;
    auto* buttons = new QHBoxLayout(buttonsRow);
    buttons->setContentsMargins(0, 0, 0, 0);
    m_export = new QPushButton(settings_texts::exportSettings);
    m_import = new QPushButton(settings_texts::importSettings);
    m_restore = new QPushButton(settings_texts::restoreDefaults);
    buttons->addWidget(m_export);
    buttons->addWidget(m_import);
    buttons->addStretch(1);
    buttons->addWidget(m_restore);
    configuration->addRow(buttonsRow);
    m_message = secondaryLabel({});
    m_message->setAccessibleName(settings_texts::configuration);
    configuration->addRow(m_message);
    configuration->setRowVisible(m_message, false);

    confirmRestore = [this] {
        QMessageBox box(QMessageBox::Warning, settings_texts::windowTitle, settings_texts::restoreQuestion,
                        QMessageBox::Cancel, this);
        QPushButton* restore = box.addButton(settings_texts::restore, QMessageBox::DestructiveRole);
        box.exec();
        return box.clickedButton() == restore;
    };
    connect(m_export, &QPushButton::clicked, this, &DataPane::exportSettings);
    connect(m_import, &QPushButton::clicked, this, &DataPane::importSettings);
    connect(m_restore, &QPushButton::clicked, this, [this] {
        if (confirmRestore && confirmRestore()) restoreDefaults();
    });
}

void DataPane::show(const QString& message) {
    m_message->setText(message);
    if (auto* form = qobject_cast<QFormLayout*>(m_message->parentWidget()->layout())) form->setRowVisible(m_message, true);
}

void DataPane::setBusy(bool busy) {
    m_busy = busy;
    m_export->setEnabled(!busy);
    m_import->setEnabled(!busy);
    m_restore->setEnabled(!busy);
}

void DataPane::exportSettings() {
    if (m_busy || !m_sources.chooseExportFile) return;
    const auto path = m_sources.chooseExportFile(settings_texts::exportName);
    if (!path) return;  // cancelled: the message line stays
    setBusy(true);
    auto* watcher = new QFutureWatcher<std::expected<void, FileError>>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        const auto written = watcher->result();
        watcher->deleteLater();
        setBusy(false);
        show(written ? settings_texts::exported : settings_texts::exportFailed + written.error().description);
        Q_EMIT finished();
    });
    watcher->setFuture(QtConcurrent::run([settings = store().settings(), target = *path] {
        return SettingsStore::exportTo(settings, target);
    }));
}

void DataPane::importSettings() {
    if (m_busy || !m_sources.chooseImportFile) return;
    const auto path = m_sources.chooseImportFile();
    if (!path) return;
    setBusy(true);
    show(settings_texts::reading);
    using Read = std::expected<SettingsStore::ImportedFile, SettingsStore::ImportFailure>;
    auto* watcher = new QFutureWatcher<Read>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        Read read = watcher->result();
        watcher->deleteLater();
        setBusy(false);
        // Nothing is applied unless the whole file was read and holds settings.
        if (!read)
            show(SettingsStore::description(read.error()));
        else
            show(importMessage(store().applyImport(std::move(*read)).size()));
        Q_EMIT finished();
    });
    watcher->setFuture(QtConcurrent::run([source = *path] { return SettingsStore::readImport(source); }));
}

void DataPane::restoreDefaults() {
    store().resetToDefaults();
    show(settings_texts::restored);
}

}  // namespace velto
