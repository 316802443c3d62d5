#include "ui/kit/PopUpPicker.h"

#include "ui/kit/ContentImage.h"
#include "ui/kit/Fonts.h"
#include "ui/kit/NotchPalette.h"
#include "ui/kit/Shapes.h"
#include "ui/kit/SymbolCatalog.h"

#include <QFontMetricsF>
#include <QMenu>
#include <QPainter>

#include <cmath>

namespace velto::kit {

namespace {
constexpr int kPadding = 9;
constexpr int kChevron = 9;
constexpr int kSpacing = 5;
QFont pickerFont() { return systemFont(11, Weight::medium); }
}  // namespace

PopUpPicker::PopUpPicker(const QString& title, std::vector<Option> options, const QString& selected,
                         std::function<void(const QString&)> picked, QWidget* parent)
    : HoverButton({}, parent), m_options(std::move(options)), m_selected(selected), m_picked(std::move(picked)) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(title);
    setAction([this] {
        QMenu* menu = makeMenu();
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(mapToGlobal(QPoint(0, height())));
    });
}

void PopUpPicker::setOptions(std::vector<Option> options) {
    m_options = std::move(options);
    updateGeometry();
    update();
    contentChanged(this);
}

void PopUpPicker::setSelected(const QString& value) {
    if (value == m_selected) return;
    m_selected = value;
    updateGeometry();
    update();
    contentChanged(this);
}

QString PopUpPicker::shownTitle() const {
    for (const Option& o : m_options)
        if (o.value == m_selected) return o.title;
    return {};
}

QMenu* PopUpPicker::makeMenu() {
    auto* menu = new QMenu(this);
    for (const Option& o : m_options) {
        QAction* action = menu->addAction(o.title);
        action->setCheckable(true);
        action->setChecked(o.value == m_selected);
        connect(action, &QAction::triggered, this, [this, value = o.value] {
            if (m_picked) m_picked(value);
        });
    }
    return menu;
}

QSize PopUpPicker::sizeHint() const {
    const QFontMetricsF fm(pickerFont());
    const int text = static_cast<int>(std::ceil(fm.horizontalAdvance(shownTitle())));
    return {std::min(kMaxWidth, kPadding + text + kSpacing + kChevron + kPadding), kHeight};
}

void PopUpPicker::paintEvent(QPaintEvent*) {
    const NotchPalette& pal = paletteOf(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = rect();
    p.fillPath(roundedRect(r, 6), isHovering() ? pal.surfaceHover : pal.surface);
    const QFont font = pickerFont();
    p.setFont(font);
    p.setPen(pal.primary);
    const QRectF textBox(kPadding, 0, r.width() - 2 * kPadding - kSpacing - kChevron, r.height());
    p.drawText(textBox, Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetricsF(font).elidedText(shownTitle(), Qt::ElideRight, textBox.width()));
    drawSymbol(p, QRectF(r.right() - kPadding - kChevron, r.center().y() - kChevron / 2.0, kChevron, kChevron),
               u"chevron.down", kChevron, pal.secondary);
}

}  // namespace velto::kit
