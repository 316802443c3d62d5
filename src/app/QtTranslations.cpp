#include "app/QtTranslations.h"

#include "core/logging/Log.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace velto {

namespace {

// What Debian's catalogue lacks of the texts the file dialog shows: the kind of an entry (Qt 6
// moved it to a context the catalogue does not have yet).
class MissingQtTexts final : public QTranslator {
public:
    using QTranslator::QTranslator;

    QString translate(const char* context, const char* source, const char*, int) const override {
        if (qstrcmp(context, "QAbstractFileIconProvider") != 0) return {};
        if (qstrcmp(source, "Folder") == 0) return QStringLiteral("Pasta");
        if (qstrcmp(source, "Drive") == 0) return QStringLiteral("Unidade");
        if (qstrcmp(source, "Shortcut") == 0 || qstrcmp(source, "Alias") == 0) return QStringLiteral("Atalho");
        return {};
    }
    bool isEmpty() const override { return false; }
};

}  // namespace

QStringList loadQtTranslations(QCoreApplication& application, const QString& folder) {
    const QString from = folder.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath) : folder;
    QCoreApplication::installTranslator(new MissingQtTexts(&application));
    QStringList installed;
    for (const QString& catalogue : qtCatalogues) {
        auto* translator = new QTranslator(&application);
        if (translator->load(catalogue, from) && QCoreApplication::installTranslator(translator)) {
            installed << catalogue;
        } else {
            delete translator;
            Log::notice(Log::app(), QStringLiteral("Tradução do Qt indisponível: %1 em %2").arg(catalogue, from));
        }
    }
    return installed;
}

}  // namespace velto
