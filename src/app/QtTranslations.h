#pragma once

// Qt's own texts (the file and folder choosers, a text field's context menu, the standard
// buttons, Qt's network errors) in Portuguese whatever the system's locale: the program always
// speaks pt_BR, so Qt's catalogue is loaded by name, never picked by the locale.
//
//   QApplication application(argc, argv);
//   velto::loadQtTranslations(application);

#include <QStringList>

class QCoreApplication;

namespace velto {

// The catalogues of Qt this program shows texts from.
inline const QStringList qtCatalogues{QStringLiteral("qtbase_pt_BR")};

// Installs each catalogue from Qt's translations folder (QLibraryInfo::TranslationsPath), or from
// `folder` when given, and our own few texts the catalogue lacks; a missing catalogue is logged
// and Qt's English stays for it. Returns the catalogues installed. The translators live as long
// as `application`.
QStringList loadQtTranslations(QCoreApplication& application, const QString& folder = {});

}  // namespace velto
