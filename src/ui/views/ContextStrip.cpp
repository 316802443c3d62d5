#include "ui/views/ContextStrip.h"

#include "ui/kit/NotchPalette.h"
#include "ui/kit/Stack.h"
#include "ui/kit/Text.h"
#include "ui/views/TouchKey.h"

#include "ui/views/MediaKeysWidget.h"

#include <QLabel>
#include <QPainter>

#include <algorithm>

namespace velto {

namespace {
// The upright line after the widget slot.
class Divider : public QWidget {
public:
    Divider() { setFixedSize(1, 30); }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), kit::paletteOf(this).separator); }
};
}  // namespace

QString ContextStrip::appName(const SmartContext& context) {
    QString name = context.app.name;
    return name.remove(QStringLiteral("Adobe "));
}

QString ContextStrip::label(const SmartContext& context) {
    return context.hasOwnProfile ? QStringLiteral("Ferramentas") : title(context.category);
}

std::vector<ProfileItem> ContextStrip::keys(const SmartContext& context, int maxKeys) {
    std::vector<ProfileItem> items = context.stripItems();
    if (items.size() > std::size_t(std::max(0, maxKeys))) items.resize(std::size_t(std::max(0, maxKeys)));
    return items;
}

ContextStrip::Widget ContextStrip::widget(const SmartContext& context) {
    const auto& widgets = context.profile.widgets;
    auto asks = [&](ProfileWidget w) { return std::find(widgets.begin(), widgets.end(), w) != widgets.end(); };
    const QString& id = context.app.bundleID;
    if ((id == QLatin1String("com.adobe.Photoshop") || id == QLatin1String("com.adobe.illustrator")) &&
        asks(ProfileWidget::adobeColors))
        return Widget::adobeColors;
    if (asks(ProfileWidget::media)) return Widget::media;
    return Widget::none;
}

ContextStrip::ContextStrip(const SmartContext& context, const QIcon& icon, int maxKeys,
                           std::function<void(const ProfileItem&)> perform, MediaService* media, QWidget* parent)
    : QWidget(parent) {
    setAttribute(Qt::WA_TranslucentBackground);
    auto* name = new kit::Text(appName(context), 11.5, kit::Weight::semibold);
    name->setLineLimit(1);
    auto* label = new kit::Text(ContextStrip::label(context), 9.5, kit::Weight::medium);
    label->setRole(kit::PaletteRole::tertiary);
    label->setLineLimit(1);
    auto header = kit::Stack::horizontal(7);
    if (!icon.isNull()) {
        auto* picture = new QLabel;
        picture->setPixmap(icon.pixmap(QSize(24, 24), devicePixelRatioF()));
        picture->setFixedSize(24, 24);
        picture->setScaledContents(true);
        header.add(picture);
    }
    auto* texts = kit::container(kit::Stack::vertical(0).crossAlignment(Qt::AlignLeft).add(name).add(label));
    texts->setMaximumWidth(kHeaderWidth - (icon.isNull() ? 0 : 31));
    header.add(texts).spring();
    auto* headerView = kit::container(header);
    headerView->setFixedWidth(kHeaderWidth);

    auto row = kit::Stack::horizontal(kSpacing).add(headerView);
    // The colours of the two design applications need their scripting bridge, which this desktop
    // lacks: only the media widget is drawn here.
    if (widget(context) == Widget::media && media) {
        row.add(new MediaKeysWidget(*media));
        auto* divider = new Divider;
        row.add(divider);
    }
    for (const ProfileItem& item : keys(context, maxKeys)) {
        auto* key = new TouchKey(item, kKeyWidth, kKeyHeight, [perform, item] { perform(item); });
        m_keys.push_back(key);
        row.add(key);
    }
    row.spring();
    row.install(this);
}

}  // namespace velto
