#pragma once

// The contents of one archive: a header counting its files and their unpacked size, and the first
// 300 entries with their sizes; the archive's error in red when it cannot be listed. The list is
// read once, off the main thread, when the view is first shown; a spinner shows meanwhile. A view
// that goes away cancels its listing: the reader is killed and its thread freed at once.

#include "core/files/JobProgress.h"
#include "system/fileprocessing/ArchiveProcessor.h"

#include <QFutureWatcher>
#include <QUrl>
#include <QWidget>

#include <expected>
#include <memory>
#include <optional>

class QVBoxLayout;

namespace velto {

class ArchiveListView : public QWidget {
    Q_OBJECT
public:
    explicit ArchiveListView(std::optional<QUrl> url, QWidget* parent = nullptr);
    ~ArchiveListView() override;

    const std::optional<QList<ArchiveEntry>>& entries() const { return m_entries; }
    const std::optional<QString>& error() const { return m_error; }
    bool isLoading() const { return !m_entries && !m_error; }
    // The rows on show (at most 300).
    int rowCount() const { return m_rowCount; }
    QString header() const;

    // Shows a listing (or its failure) as the loader does; for tests and previews.
    void show(std::expected<QList<ArchiveEntry>, ArchiveError> listing);

Q_SIGNALS:
    void loaded();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void load();
    void clear();

    std::optional<QUrl> m_url;
    bool m_started = false;
    // Carries the cancel of the listing running for this view.
    std::shared_ptr<JobProgress> m_listing;
    std::optional<QList<ArchiveEntry>> m_entries;
    std::optional<QString> m_error;
    int m_rowCount = 0;
    QVBoxLayout* m_column;
    QFutureWatcher<std::expected<QList<ArchiveEntry>, ArchiveError>> m_watcher;
};

}  // namespace velto
