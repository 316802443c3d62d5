#include "ui/settings/DataPane.h"

#include "core/activity/ActivityCenter.h"
#include "core/files/JobCenter.h"
#include "core/persistence/AppPaths.h"
#include "core/settings/SettingsStore.h"
#include "core/support/WorkerPools.h"
#include "platform/Workspace.h"
#include "system/capture/ScreenRecorder.h"
#include "system/storage/StorageUsage.h"
#include "ui/settings/SettingsChoosers.h"
#include "ui/support/SettingsBinding.h"

#include <QFileInfo>
#include <QFormLayout>
#include <QFutureWatcher>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

#include <array>

namespace velto {

DataPane::DataPane(SettingsStore& settings, const AppPaths* paths, JobCenter* jobs, ScreenRecorder* recorder,
                   ActivityCenter* activity, Workspace* workspace, SettingsChoosers* choosers, QWidget* parent)
    : SettingsForm(settings, parent), m_paths(paths), m_jobs(jobs), m_recorder(recorder), m_activity(activity),
      m_workspace(workspace), m_choosers(choosers) {
    if (const auto& issue = store().loadIssue()) {
        QFormLayout* warning = section({});
        m_loadIssue = toneLabel(kit::StatusTone::warning, QStringLiteral("⚠ ") + *issue);
        warning->addRow(m_loadIssue);
    }

    buildStorage();
    buildHistory();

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
    m_message = statusLabel(settings_texts::configuration);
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

namespace {

struct Folder {
    QString title;
    QString key;
    QString AppPaths::*path;
};
const std::array<Folder, 3>& folders() {
    static const std::array<Folder, 3> all{{{settings_texts::appData, QStringLiteral("support"), &AppPaths::support},
                                            {settings_texts::cache, QStringLiteral("caches"), &AppPaths::caches},
                                            {settings_texts::temporaryFiles, QStringLiteral("temporary"), &AppPaths::temporary}}};
    return all;
}

}  // namespace

void DataPane::buildStorage() {
    if (!m_paths) return;
    QFormLayout* storage = section(settings_texts::storage);
    for (const Folder& folder : folders()) {
        const QString path = m_paths->*folder.path;
        auto* rowWidget = new QWidget;
        rowWidget->setObjectName(folder.key);
        auto* row = new QHBoxLayout(rowWidget);
        row->setContentsMargins(0, 0, 0, 0);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addWidget(new QLabel(folder.title));
        auto* pathLabel = new PathLabel;
        QFont caption = pathLabel->font();
        caption.setPointSizeF(caption.pointSizeF() * 0.85);
        pathLabel->setFont(caption);
        pathLabel->setPath(path);
        texts->addWidget(pathLabel);
        row->addLayout(texts, 1);
        QLabel* size = statusLabel(folder.title, StorageInspector::format(0));
        size->setWordWrap(false);
        row->addWidget(size);
        m_sizes[folder.key] = size;
        if (folder.key == QStringLiteral("caches")) {
            m_clean = new QPushButton(settings_texts::clean);
            row->addWidget(m_clean);
            connect(m_clean, &QPushButton::clicked, this, &DataPane::clean);
        }
        QToolButton* reveal = symbolButton(QStringLiteral("folder"), settings_texts::showInFileManager);
        reveal->setAccessibleName(settings_texts::showInFileManager + QStringLiteral(" — ") + folder.title);
        row->addWidget(reveal);
        connect(reveal, &QToolButton::clicked, this, [this, path] {
            if (m_workspace) m_workspace->reveal({QUrl::fromLocalFile(path)});
        });
        storage->addRow(rowWidget);
    }
    // Emptying the caches under running work would pull files from under it.
    if (m_jobs) connect(m_jobs, &JobCenter::runningCountChanged, this, &DataPane::updateCleanButton);
    if (m_recorder)
        connect(m_recorder, &ScreenRecorder::stateChanged, this, &DataPane::updateCleanButton);
    updateCleanButton();
}

void DataPane::updateCleanButton() {
    if (!m_clean) return;
    const bool working = (m_jobs && m_jobs->runningCount() > 0) ||
                         (m_recorder && m_recorder->state() != ScreenRecorder::State::idle);
    m_clean->setEnabled(!working && !m_cleaning);
}

QString DataPane::sizeText(const QString& key) const {
    const auto found = m_sizes.find(key);
    return found == m_sizes.end() ? QString() : found->second->text();
}

void DataPane::showEvent(QShowEvent* event) {
    SettingsForm::showEvent(event);
    measure();
}

void DataPane::measure() {
    if (!m_paths) return;
    using Sizes = std::array<std::int64_t, 3>;
    auto* watcher = new QFutureWatcher<Sizes>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        const Sizes sizes = watcher->result();
        watcher->deleteLater();
        for (std::size_t i = 0; i < folders().size(); ++i)
            m_sizes[folders()[i].key]->setText(StorageInspector::format(sizes[i]));
        Q_EMIT measured();
    });
    watcher->setFuture(QtConcurrent::run(WorkerPools::files(), [paths = *m_paths] {
        Sizes sizes{};
        for (std::size_t i = 0; i < folders().size(); ++i) sizes[i] = StorageInspector::size(paths.*folders()[i].path);
        return sizes;
    }));
}

void DataPane::clean() {
    if (!m_paths || !m_clean || !m_clean->isEnabled()) return;
    m_cleaning = true;
    updateCleanButton();
    struct Cleaned {
        std::expected<void, FileError> done;
        QStringList keptRecordings;
    };
    auto* watcher = new QFutureWatcher<Cleaned>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        const Cleaned cleaned = watcher->result();
        watcher->deleteLater();
        m_cleaning = false;
        updateCleanButton();
        QString message = cleaned.done ? settings_texts::cleaned : settings_texts::cleanFailed + cleaned.done.error().description;
        if (!cleaned.keptRecordings.isEmpty())
            message += settings_texts::keptRecordings + cleaned.keptRecordings.join(QStringLiteral(", ")) + QLatin1Char('.');
        showMessage(message);
        measure();
        Q_EMIT this->cleaned();
    });
    watcher->setFuture(QtConcurrent::run(WorkerPools::files(), [paths = *m_paths]() -> Cleaned {
        // The temporary folder may live inside the caches ("tmp"); it stays, and so does the
        // lock that guards the data key.
        QStringList keep{QStringLiteral("data-key.lock")};
        const QString inCaches = paths.caches + QLatin1Char('/');
        if (paths.temporary.startsWith(inCaches)) keep << paths.temporary.mid(inCaches.size()).section(QLatin1Char('/'), 0, 0);
        // A recording's segments not yet in a movie may be its only copy (a rescue that failed).
        QStringList kept;
        for (const ScreenRecorder::Unsaved& unsaved : ScreenRecorder::unsavedRecordings(paths.caches)) {
            keep << unsaved.folderName;
            kept << (unsaved.movie.isEmpty() ? unsaved.folderName : QFileInfo(unsaved.movie).fileName());
        }
        auto caches = StorageInspector::clearContents(paths.caches, keep);
        auto temporary = StorageInspector::clearContents(paths.temporary);
        return {caches ? temporary : caches, kept};
    }));
}

void DataPane::buildHistory() {
    if (!m_activity) return;
    QFormLayout* history = section(settings_texts::activityHistory);
    std::vector<std::pair<QString, std::int64_t>> days;
    for (std::int64_t n : activityRetentions()) days.emplace_back(countLabel(n, CountUnit::days), n);
    QComboBox* keep = picker<std::int64_t>(history, settings_texts::keepFor, days,
                                           settingsBinding(store(), &AppSettings::activityRetentionDays));
    keep->setObjectName(QStringLiteral("activityRetention"));
    m_records = secondaryLabel({});
    m_records->setWordWrap(false);
    addRow(history, settings_texts::records, m_records);
    m_clearHistory = new QPushButton(settings_texts::clearActivity);
    history->addRow(m_clearHistory);
    const auto showCount = [this] {
        const auto count = m_activity->history().size();
        m_records->setText(QString::number(count));
        m_clearHistory->setEnabled(count > 0);
    };
    showCount();
    connect(m_activity, &ActivityCenter::historyChanged, this, showCount);
    confirmClearHistory = [this] {
        QMessageBox box(QMessageBox::Warning, settings_texts::windowTitle, settings_texts::clearActivityQuestion,
                        QMessageBox::Cancel, this);
        QPushButton* erase = box.addButton(settings_texts::erase, QMessageBox::DestructiveRole);
        box.exec();
        return box.clickedButton() == erase;
    };
    connect(m_clearHistory, &QPushButton::clicked, this, [this] {
        if (confirmClearHistory && confirmClearHistory()) m_activity->clearHistory();
    });
}

void DataPane::showMessage(const QString& message) {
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
    if (m_busy || !m_choosers) return;
    const auto path = m_choosers->chooseExportFile(window(), settings_texts::exportName);
    if (!path) return;  // cancelled: the message line stays
    setBusy(true);
    auto* watcher = new QFutureWatcher<std::expected<void, FileError>>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        const auto written = watcher->result();
        watcher->deleteLater();
        setBusy(false);
        showMessage(written ? settings_texts::exported : settings_texts::exportFailed + written.error().description);
        Q_EMIT finished();
    });
    watcher->setFuture(QtConcurrent::run(WorkerPools::files(), [settings = store().settings(), target = *path] {
        return SettingsStore::exportTo(settings, target);
    }));
}

void DataPane::importSettings() {
    if (m_busy || !m_choosers) return;
    const auto path = m_choosers->chooseImportFile(window());
    if (!path) return;
    setBusy(true);
    showMessage(settings_texts::reading);
    using Read = std::expected<SettingsStore::ImportedFile, SettingsStore::ImportFailure>;
    auto* watcher = new QFutureWatcher<Read>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        Read read = watcher->result();
        watcher->deleteLater();
        setBusy(false);
        // Nothing is applied unless the whole file was read and holds settings.
        if (!read) {
            showMessage(SettingsStore::description(read.error()));
        } else {
            const std::optional<QString> refused = read->refusedCapturesFolder;
            const QString message = importMessage(store().applyImport(std::move(*read)).size());
            showMessage(refused ? message + QLatin1Char(' ') + *refused : message);
        }
        Q_EMIT finished();
    });
    watcher->setFuture(QtConcurrent::run(WorkerPools::files(), [source = *path] { return SettingsStore::readImport(source); }));
}

void DataPane::restoreDefaults() {
    store().resetToDefaults();
    showMessage(settings_texts::restored);
}

}  // namespace velto
