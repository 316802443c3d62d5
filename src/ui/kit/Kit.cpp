#include "ui/kit/Kit.h"

#include "ui/kit/Brand.h"
#include "ui/kit/SymbolCatalog.h"

#include <QApplication>
#include <QIcon>

namespace velto::kit {

void initialize() {
    SymbolCatalog::loadFont();
    // Outside a desktop that names its icon theme (a bare X session) Qt looks only in hicolor,
    // which has no file-type icons: every file would show the same generic page.
    if (QIcon::fallbackThemeName().isEmpty() || QIcon::fallbackThemeName() == QLatin1String("hicolor"))
        QIcon::setFallbackThemeName(QStringLiteral("Adwaita"));
    // Every window (settings, editors, dialogs) carries the product's icon.
    QApplication::setWindowIcon(Brand::appIcon());
}

}  // namespace velto::kit
