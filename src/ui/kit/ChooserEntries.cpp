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
#include <QTreeView>

namespace velto::kit {

namespace {

// QFileSystemModel's columns.
constexpr int kSizeColumn = 1;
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

// Qt's detail view starts its date column narrower than a date of ours with its time: widened to
// fit one when the dialog shows (after Qt has laid it out and restored the widths the user left),
// never narrowed.
class WholeDates final : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Show) return false;
        auto* tree = watched->findChild<QTreeView*>(QStringLiteral("treeView"));
        if (!tree) return false;
        const QString widest = DateText::styled(QDateTime(QDate(2028, 12, 28), QTime(23, 58)), DateText::Style::shortStyle,
                                                DateText::Style::shortStyle, appLocale(), QTimeZone::utc());
        const int wanted = tree->fontMetrics().horizontalAdvance(widest) + 2 * tree->style()->pixelMetric(QStyle::PM_HeaderMargin) + 8;
        QHeaderView* header = tree->header();
        if (header->sectionSize(kDateColumn) < wanted) header->resizeSection(kDateColumn, wanted);
        return false;
    }
};

}  // namespace

void writeEntriesInAppLocale(QFileDialog& dialog) {
    // First: while a native dialog is in use, Qt drops the model.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setProxyModel(new AppLocaleEntries(&dialog));
    dialog.installEventFilter(new WholeDates(&dialog));
}

}  // namespace velto::kit
