#include "ui/modules/shelf/forms/DestinationMenu.h"

#include "ui/kit/ContentImage.h"
#include "ui/kit/Fonts.h"
#include "ui/kit/NotchPalette.h"
#include "ui/kit/SymbolCatalog.h"
#include "ui/modules/shelf/TrayDesktop.h"
#include "ui/modules/shelf/forms/ToolFormListing.h"

#include <QFontMetricsF>
#include <QMenu>
#include <QPainter>

#include <cmath>

namespace velto {

namespace {
constexpr double kSymbolPoints = 11;
constexpr int kSpacing = 4;
constexpr int kHeight = 20;
QFont labelFont() { return kit::systemFont(11.5, kit::Weight::medium); }
}  // namespace

DestinationMenu::DestinationMenu(kit::Binding<Destination> destination, const ToolContext& context,
                                 bool sourceInNotch, QWidget* parent)
    : HoverButton({}, parent), m_destination(std::move(destination)), m_model(context.model),
      m_firstSource(context.paths().value(0)), m_sourceInNotch(sourceInNotch) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAction([this] {
        QMenu* menu = makeMenu();
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(mapToGlobal(QPoint(0, height())));
    });
    refresh();
}

void DestinationMenu::setSourceInNotch(bool inNotch) {
    if (inNotch == m_sourceInNotch) return;
    m_sourceInNotch = inNotch;
    refresh();
}

QString DestinationMenu::title() const { return ToolFormListing::destinationTitle(m_destination.get(), m_sourceInNotch); }
QString DestinationMenu::help() const { return ToolFormListing::destinationHelp(m_destination.get()); }

void DestinationMenu::refresh() {
    setToolTip(help());
    setAccessibleName(title());
    setAccessibleDescription(help());
    updateGeometry();
    update();
    kit::contentChanged(this);
}

void DestinationMenu::set(Destination destination) {
    m_destination.set(destination);
    refresh();
}

QMenu* DestinationMenu::makeMenu() {
    auto* menu = new QMenu(this);
    // Looked up each time: the desktop may name another folder now.
    if (const auto downloads = m_model.desktop.downloadsFolder()) {
        connect(menu->addAction(form_texts::downloads), &QAction::triggered, this, [this, folder = *downloads] { set(folder); });
    }
    connect(menu->addAction(ToolFormListing::sameFolderItem(m_sourceInNotch)), &QAction::triggered, this,
            [this] { set(std::nullopt); });
    connect(menu->addAction(form_texts::chooseFolder), &QAction::triggered, this, [this] {
        // The notch stays open under the picker, and lets go however the picker ends.
        std::optional<QString> folder;
        {
            const SystemWindowHold hold = m_model.commands->holdOpenForSystemWindow();
            folder = m_model.desktop.chooseFolder(form_texts::choosePrompt,
                                                  m_destination.get().value_or(m_firstSource));
        }
        // A cancelled choice leaves the destination as it was.
        if (folder) set(*folder);
    });
    return menu;
}

QSize DestinationMenu::sizeHint() const {
    const QFontMetricsF fm(labelFont());
    const double symbol = std::ceil(kit::symbolExtent(kSymbolPoints));
    return QSize(int(std::ceil(symbol + kSpacing + fm.horizontalAdvance(title()))) + 2, kHeight);
}

void DestinationMenu::paintEvent(QPaintEvent*) {
    const kit::NotchPalette& pal = kit::paletteOf(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink = isHovering() ? pal.primary : pal.secondary;
    const double symbol = std::ceil(kit::symbolExtent(kSymbolPoints));
    kit::drawSymbol(p, QRectF(0, (height() - symbol) / 2, symbol, symbol), u"folder", kSymbolPoints, ink);
    p.setFont(labelFont());
    p.setPen(ink);
    p.drawText(QRectF(symbol + kSpacing, 0, width() - symbol - kSpacing, height()), Qt::AlignLeft | Qt::AlignVCenter,
               title());
}

}  // namespace velto
