#include "ui/kit/AppPicker.h"

#include "core/mail/MailText.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QIcon>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace velto::kit {

namespace {
const QString kTitle = QStringLiteral("Escolher aplicativos");
const QString kTitleOne = QStringLiteral("Escolher aplicativo");
const QString kFilter = QStringLiteral("Filtrar aplicativos");

QIcon iconOf(const AppEntry& app) {
    if (app.icon.startsWith(QLatin1Char('/'))) return QIcon(app.icon);
    const QIcon themed = QIcon::fromTheme(app.icon);
    return themed.isNull() ? QIcon::fromTheme(QStringLiteral("application-x-executable")) : themed;
}
}  // namespace

AppPicker::AppPicker(std::vector<AppEntry> apps, bool several, QWidget* parent)
    : QDialog(parent), m_apps(std::move(apps)) {
    sortByName(m_apps);
    setWindowTitle(several ? kTitle : kTitleOne);
    setAccessibleName(windowTitle());
    setModal(true);
    m_filter = new QLineEdit;
    m_filter->setPlaceholderText(kFilter);
    m_filter->setAccessibleName(kFilter);
    m_filter->setClearButtonEnabled(true);
    m_filter->installEventFilter(this);
    m_list = new QListWidget;
    m_list->setAccessibleName(windowTitle());
    m_list->setSelectionMode(several ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
    m_list->setIconSize({24, 24});
    m_list->setUniformItemSizes(true);
    m_list->setFocusPolicy(Qt::NoFocus);  // the filter keeps the keyboard
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Adicionar"));
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancelar"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_list, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    connect(m_list, &QListWidget::itemSelectionChanged, this,
            [this, ok = buttons->button(QDialogButtonBox::Ok)] { ok->setEnabled(!m_list->selectedItems().isEmpty()); });
    connect(m_filter, &QLineEdit::textChanged, this, &AppPicker::refill);
    auto* column = new QVBoxLayout(this);
    column->addWidget(m_filter);
    column->addWidget(m_list, 1);
    column->addWidget(buttons);
    resize(380, 460);
    refill();
}

void AppPicker::sortByName(std::vector<AppEntry>& apps) {
    std::stable_sort(apps.begin(), apps.end(), [](const AppEntry& a, const AppEntry& b) {
        const QString fa = mailText::fold(a.name), fb = mailText::fold(b.name);
        return fa != fb ? fa < fb : a.id < b.id;
    });
}

std::vector<AppEntry> AppPicker::matching(const std::vector<AppEntry>& apps, const QString& filter) {
    const QString wanted = mailText::fold(filter.trimmed());
    std::vector<AppEntry> out;
    for (const AppEntry& app : apps)
        if (wanted.isEmpty() || mailText::fold(app.name).contains(wanted) || mailText::fold(app.id).contains(wanted)) out.push_back(app);
    return out;
}

void AppPicker::refill() {
    m_shown = matching(m_apps, m_filter->text());
    m_list->clear();
    for (const AppEntry& app : m_shown) {
        auto* item = new QListWidgetItem(iconOf(app), app.name, m_list);
        item->setToolTip(app.id);
        item->setData(Qt::AccessibleTextRole, app.name);
    }
    if (m_list->count() > 0) m_list->setCurrentRow(0);
}

std::vector<AppEntry> AppPicker::chosen() const {
    std::vector<AppEntry> out;
    for (int row = 0; row < m_list->count(); ++row)
        if (m_list->item(row)->isSelected()) out.push_back(m_shown[size_t(row)]);
    return out;
}

bool AppPicker::eventFilter(QObject* watched, QEvent* event) {
    // Up and down move the selection while the filter keeps the keyboard.
    if (watched == m_filter && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Down || key == Qt::Key_Up || key == Qt::Key_PageDown || key == Qt::Key_PageUp) {
            QApplication::sendEvent(m_list, event);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void AppPicker::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    QTimer::singleShot(0, this, [this] {
        raise();
        activateWindow();
        m_filter->setFocus();
    });
}

std::vector<AppEntry> AppPicker::pick(const AppCatalog& catalog, bool several, QWidget* parent) {
    AppPicker picker(catalog.applications(), several, parent);
    if (picker.exec() != QDialog::Accepted) return {};
    return picker.chosen();
}

}  // namespace velto::kit
