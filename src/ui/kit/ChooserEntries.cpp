#include "ui/kit/ChooserEntries.h"

#include "core/support/AppLocale.h"
#include "core/support/ByteCount.h"
#include "core/support/DateText.h"

#include <QEvent>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHash>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QTimeZone>
#include <QStyle>
#include <QTimer>
#include <QTreeView>

#include <algorithm>

namespace velto::kit {

namespace {

// QFileSystemModel's columns.
constexpr int kNameColumn = 0;
constexpr int kSizeColumn = 1;
constexpr int kTypeColumn = 2;
constexpr int kDateColumn = 3;

// Over the dialog's QFileSystemModel: only the display text of the size and date columns
// changes. Where the model writes nothing (a folder's size, an entry not read yet) nothing is
// written either.
class AppLocaleEntries final : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override {
        QVariant shown = QIdentityProxyModel::data(index, role);
        const int column = index.column();
        if (role != Qt::DisplayRole || (column != kSizeColumn && column != kDateColumn)) return shown;
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (!files || shown.toString().isEmpty()) return shown;
        const QModelIndex source = mapToSource(index);
        if (column == kSizeColumn) return byteCountText(files->size(source));
        const QDateTime modified = files->lastModified(source);
        return modified.isValid() ? dateText(modified) : shown;
    }

private:
    // ICU makes a formatter for each text (near 0.1 ms), and a view asks again at every repaint.
    QString dateText(const QDateTime& when) const {
        const qint64 second = when.toSecsSinceEpoch();
        auto known = m_dates.constFind(second);
        if (known != m_dates.constEnd()) return *known;
        const QString text = DateText::styled(when, DateText::Style::shortStyle, DateText::Style::shortStyle,
                                              appLocale(), QTimeZone::systemTimeZone());
        m_dates.insert(second, text);
        return text;
    }

    mutable QHash<qint64, QString> m_dates;
};

// Qt's detail view starts its type and date columns narrower than their headers in Portuguese
// ("Data de modificação"), than a kind longer than "mp3Folder" and than a date of ours with its
// time. When the dialog shows (after Qt has laid it out and restored the widths the user left) and
// as entries come in, they are widened to show those whole, never narrowed; where the view then
// lacks room, the name column gives it back, down to a quarter of the view.
class WholeColumns final : public QObject {
public:
    explicit WholeColumns(QFileDialog* dialog) : QObject(dialog), m_dialog(dialog) {}

    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            watchEntries();
            fit();
        }
        return false;
    }

private:
    QTreeView* tree() const { return m_dialog->findChild<QTreeView*>(QStringLiteral("treeView")); }

    void watchEntries() {
        QTreeView* view = tree();
        if (!view || !view->model() || view->model() == m_watched) return;
        m_watched = view->model();
        // Coalesced: a folder's entries come in many small batches.
        const auto later = [this] {
            if (m_pending) return;
            m_pending = true;
            QTimer::singleShot(0, this, [this] {
                m_pending = false;
                fit();
            });
        };
        connect(m_watched, &QAbstractItemModel::rowsInserted, this, later);
        connect(m_watched, &QAbstractItemModel::dataChanged, this, later);
    }

    void fit() {
        QTreeView* view = tree();
        if (!view || !view->isVisible()) return;
        QHeaderView* header = view->header();
        const QString widestDate = DateText::styled(QDateTime(QDate(2028, 12, 28), QTime(23, 58)), DateText::Style::shortStyle,
                                                    DateText::Style::shortStyle, appLocale(), QTimeZone::utc());
        const int margins = 2 * view->style()->pixelMetric(QStyle::PM_HeaderMargin) + 8;
        const auto wanted = [&](int column) {
            // QTreeView narrows the access of its own override; the entries visible now.
            int width = std::max(header->sectionSizeHint(column),
                                 static_cast<const QAbstractItemView*>(view)->sizeHintForColumn(column));
            if (column == kDateColumn) width = std::max(width, view->fontMetrics().horizontalAdvance(widestDate) + margins);
            return width;
        };
        for (const int column : {kTypeColumn, kDateColumn})
            if (header->sectionSize(column) < wanted(column)) header->resizeSection(column, wanted(column));
        // The last column stretches to the view's edge: what the others need is the rest.
        int others = 0;
        for (int column = 1; column < header->count(); ++column)
            if (!header->isSectionHidden(column))
                others += column == header->logicalIndex(header->count() - 1) ? wanted(column) : header->sectionSize(column);
        const int room = view->viewport()->width();
        const int name = header->sectionSize(kNameColumn);
        if (name + others > room) {
            const int least = std::max(header->sectionSizeHint(kNameColumn), room / 4);
            if (name > least) header->resizeSection(kNameColumn, std::max(least, room - others));
        }
    }

    QFileDialog* m_dialog;
    QAbstractItemModel* m_watched = nullptr;
    bool m_pending = false;
};

}  // namespace

void writeEntriesInAppLocale(QFileDialog& dialog) {
    // First: while a native dialog is in use, Qt drops the model.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setProxyModel(new AppLocaleEntries(&dialog));
    dialog.installEventFilter(new WholeColumns(&dialog));
}

}  // namespace velto::kit
