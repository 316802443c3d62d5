#include "ui/panel/ContextStrip.h"

#include "ui/kit/ContentImage.h"
#include "ui/kit/NotchPalette.h"
#include "ui/kit/Stack.h"
#include "ui/kit/Text.h"
#include "ui/kit/Transition.h"
#include "ui/panel/MediaKeysWidget.h"
#include "ui/panel/TouchKey.h"

#include <QLabel>
#include <QPainter>

#include <algorithm>
#include <cmath>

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

// One key of the row and its place along it.
struct ContextStrip::Key {
    TouchKey* view = nullptr;
    std::unique_ptr<kit::Animated<double>> x;
};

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
    : QWidget(parent), m_maxKeys(maxKeys), m_perform(std::move(perform)), m_media(media),
      m_extent(0.0, [this] { Q_EMIT extentChanged(); }) {
    setAttribute(Qt::WA_TranslucentBackground);
    build(context, icon, false);
}

ContextStrip::~ContextStrip() = default;

QWidget* ContextStrip::makeHeader(const SmartContext& context, const QIcon& icon) {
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
    auto* view = kit::container(header, this);
    view->setFixedWidth(kHeaderWidth);
    return view;
}

void ContextStrip::setContext(const SmartContext& context, const QIcon& icon, bool animated) {
    build(context, icon, animated && context.app.bundleID != m_bundleID);
    kit::contentChanged(this);
}

void ContextStrip::dismiss(QWidget* view, bool animated) {
    if (!animated) {
        view->hide();
        view->deleteLater();
        return;
    }
    m_leaving.emplace_back(view);
    QPointer<ContextStrip> self(this);
    QPointer<QWidget> gone(view);
    kit::remove(view, kit::Transition::opacity(), [self, gone] {
        if (gone) gone->deleteLater();
        if (!self) return;
        std::erase_if(self->m_leaving, [&gone](const QPointer<QWidget>& w) { return !w || w == gone; });
        self->grow();
    }, appChange());
}

void ContextStrip::build(const SmartContext& context, const QIcon& icon, bool animated) {
    m_bundleID = context.app.bundleID;
    const auto enter = [animated](QWidget* view) {
        if (animated) kit::insert(view, kit::Transition::opacity(), appChange());
        else view->show();
    };

    if (m_header) dismiss(m_header, animated);
    m_header = makeHeader(context, icon);

    // The colours of the two design applications need their scripting bridge, which this desktop
    // lacks: only the media widget is drawn here.
    const Widget kind = widget(context) == Widget::media && m_media ? Widget::media : Widget::none;
    const bool newSlot = kind != m_slotKind || !animated;
    if (newSlot) {
        if (m_slot) dismiss(m_slot, animated);
        m_slot = nullptr;
        if (kind == Widget::media) {
            m_slot = kit::container(kit::Stack::horizontal(kSpacing).add(new MediaKeysWidget(*m_media)).add(new Divider), this);
            m_slot->resize(m_slot->sizeHint());
        }
    }
    m_slotKind = kind;

    // A key both applications show stays and slides; the rest come and go.
    std::vector<std::unique_ptr<Key>> next;
    const int start = kHeaderWidth + kSpacing + (m_slot ? m_slot->sizeHint().width() + kSpacing : 0);
    const std::vector<ProfileItem> items = keys(context, m_maxKeys);
    std::vector<bool> entering;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const double target = start + double(i) * (kKeyWidth + kSpacing);
        const auto kept = std::find_if(m_keys.begin(), m_keys.end(), [&](const std::unique_ptr<Key>& k) {
            return k && k->view->item() == items[i];
        });
        if (animated && kept != m_keys.end()) {
            next.push_back(std::move(*kept));
            next.back()->x->animateTo(target, appChange());
            entering.push_back(false);
            continue;
        }
        auto key = std::make_unique<Key>();
        const ProfileItem item = items[i];
        key->view = new TouchKey(item, kKeyWidth, kKeyHeight, [perform = m_perform, item] { perform(item); }, this);
        TouchKey* view = key->view;
        key->x = std::make_unique<kit::Animated<double>>(target, [this, view] {
            for (const auto& k : m_keys)
                if (k->view == view) view->move(int(std::lround(k->x->value())), view->y());
        });
        next.push_back(std::move(key));
        entering.push_back(true);
    }
    for (auto& old : m_keys)
        if (old) dismiss(old->view, animated);
    m_keys = std::move(next);
    m_keyViews.clear();
    for (const auto& k : m_keys) m_keyViews.push_back(k->view);

    m_height = std::max({kKeyHeight, m_header->sizeHint().height(), m_slot ? m_slot->sizeHint().height() : 0});
    place();
    enter(m_header);
    if (m_slot && newSlot) enter(m_slot);
    for (std::size_t i = 0; i < m_keys.size(); ++i)
        if (entering[i]) enter(m_keys[i]->view);

    const double end = m_keys.empty() ? (m_slot ? start - kSpacing : kHeaderWidth)
                                      : start + double(m_keys.size()) * (kKeyWidth + kSpacing) - kSpacing;
    if (animated) m_extent.animateTo(end, appChange());
    else m_extent.setImmediately(end);
    grow();
}

void ContextStrip::place() {
    const auto across = [this](int height) { return (m_height - height) / 2; };
    m_header->setGeometry(0, across(m_header->sizeHint().height()), kHeaderWidth, m_header->sizeHint().height());
    if (m_slot) {
        const QSize slot = m_slot->sizeHint();
        m_slot->setGeometry(kHeaderWidth + kSpacing, across(slot.height()), slot.width(), slot.height());
    }
    for (const auto& k : m_keys)
        k->view->setGeometry(int(std::lround(k->x->value())), across(kKeyHeight), kKeyWidth, kKeyHeight);
}

QSize ContextStrip::sizeHint() const {
    // The row at rest, or further while keys fade out beyond it.
    int width = int(std::ceil(std::max(m_extent.value(), m_extent.target())));
    for (const QPointer<QWidget>& w : m_leaving)
        if (w) width = std::max(width, w->geometry().right() + 1);
    return QSize(width, m_height);
}

void ContextStrip::grow() {
    updateGeometry();
    Q_EMIT extentChanged();
}

void ContextStrip::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    place();
}

}  // namespace velto
