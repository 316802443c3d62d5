#include "ui/settings/AboutPane.h"

#include "platform/Workspace.h"
#include "ui/kit/Brand.h"
#include "ui/kit/BrandLogo.h"
#include "ui/settings/BuildInfo.h"

#include <QApplication>
#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace velto {

AboutPane::AboutPane(SettingsStore& settings, Workspace* workspace, QWidget* parent)
    : SettingsForm(settings, parent), m_workspace(workspace) {
    QFormLayout* identity = section({});
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 6, 0, 6);
    line->setSpacing(16);
    m_icon = new QLabel;
    m_icon->setPixmap(kit::Brand::appIcon().pixmap(64, 64));
    m_icon->setFixedSize(64, 64);
    m_icon->setAccessibleName(kit::Brand::displayName());
    line->addWidget(m_icon);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(8);
    // The logo is the notch's shape alone: the name stands beside it.
    auto* brand = new QHBoxLayout;
    brand->setSpacing(10);
    auto* logo = new kit::BrandLogo(22);
    logo->setInk(palette().color(QPalette::WindowText));
    brand->addWidget(logo, 0, Qt::AlignVCenter);
    m_name = new QLabel(kit::Brand::displayName());
    QFont big = m_name->font();
    big.setPointSizeF(big.pointSizeF() * 1.5);
    big.setBold(true);
    m_name->setFont(big);
    brand->addWidget(m_name, 0, Qt::AlignVCenter);
    brand->addStretch(1);
    texts->addLayout(brand);
    m_version = secondaryLabel(versionLine(QCoreApplication::applicationVersion(), buildinfo::commit()));
    m_version->setWordWrap(false);
    texts->addWidget(m_version);
    line->addLayout(texts, 1);
    identity->addRow(row);

    // This build has no update address, so the section only says so.
    QFormLayout* updates = section(settings_texts::updates);
    updates->addRow(secondaryLabel(settings_texts::noUpdateFeed));

    QFormLayout* components = section(settings_texts::thirdParty);
    for (const buildinfo::Component& c : buildinfo::components()) {
        QLabel* value = secondaryLabel(c.licence);
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        components->addRow(c.version.isEmpty() ? c.name : c.name + QLatin1Char(' ') + c.version, value);
    }
    m_licences = new QPushButton(settings_texts::seeLicences);
    const QString folder = licenceFolder();
    m_licences->setEnabled(!folder.isEmpty() && m_workspace);
    components->addRow(m_licences);
    connect(m_licences, &QPushButton::clicked, this, [this, folder] {
        if (!folder.isEmpty() && m_workspace) m_workspace->open(QUrl::fromLocalFile(folder));
    });
}

QString AboutPane::licenceFolder() {
    const QString installed =
        QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral("../share/velto-deck/licenses"));
    if (QDir(installed).exists()) return QDir::cleanPath(installed);
    if (QDir(buildinfo::licenceFolder()).exists()) return buildinfo::licenceFolder();
    return {};
}

}  // namespace velto
