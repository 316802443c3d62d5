#pragma once

// The row of the front application's keys in the hover preview, in the manner of a touch bar: a
// header naming the application (its icon, its name without "Adobe ", and "Ferramentas" or its
// category), then its first keys as TouchKeys.
//
//   auto* strip = new ContextStrip(context, icon, 9, [=](const ProfileItem& key) { perform(key); });
//   strip->setContext(next, nextIcon, true);     // another application: the keys spring over
//
// When the application changes, the change springs (response 0.25 s, damping 0.85): a key both
// applications show slides to its new place, the other keys and the header fade out and in where
// they stand. Any other change, or one without motion, shows at once.

#include "core/context/SmartContext.h"
#include "ui/kit/Animation.h"

#include <QIcon>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

namespace velto {

class MediaService;
class TouchKey;

class ContextStrip : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeaderWidth = 112;
    static constexpr int kKeyWidth = 58;
    static constexpr int kKeyHeight = 42;
    static constexpr int kSpacing = 6;

    // The motion of a change of application.
    static kit::Animation appChange() { return kit::Animation::spring(0.25, 0.85); }

    // `media`: what the media widget shows, for a profile that asks for it (none: no widget).
    ContextStrip(const SmartContext& context, const QIcon& icon, int maxKeys,
                 std::function<void(const ProfileItem&)> perform, MediaService* media = nullptr,
                 QWidget* parent = nullptr);
    ~ContextStrip() override;

    // Shows `context`: with the spring when its application is another one and `animated`, else at
    // once.
    void setContext(const SmartContext& context, const QIcon& icon, bool animated);

    // The header's two lines.
    static QString appName(const SmartContext& context);
    static QString label(const SmartContext& context);
    // The keys shown: the first `maxKeys` of the context's strip keys.
    static std::vector<ProfileItem> keys(const SmartContext& context, int maxKeys);
    // The widget after the header: the colours only for Photoshop and Illustrator (exact ids),
    // else the media, else none.
    enum class Widget { none, adobeColors, media };
    static Widget widget(const SmartContext& context);

    // The keys of the context shown, in order (not those fading out).
    const std::vector<TouchKey*>& keyViews() const { return m_keyViews; }
    QWidget* header() const { return m_header; }
    // Where the row ends now: it follows the keys as they spring. The widget itself is as wide as
    // the row at rest and, while keys fade out beyond it, as wide as those.
    double extent() const { return m_extent.value(); }
    QSize sizeHint() const override;

Q_SIGNALS:
    // extent() or the widget's size changed.
    void extentChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Key;
    void build(const SmartContext& context, const QIcon& icon, bool animated);
    QWidget* makeHeader(const SmartContext& context, const QIcon& icon);
    // Fades `view` out where it stands and deletes it; at once without motion.
    void dismiss(QWidget* view, bool animated);
    // The widgets' places: keys at their animated x, all centred across the row.
    void place();
    void grow();

    int m_maxKeys;
    std::function<void(const ProfileItem&)> m_perform;
    MediaService* m_media;
    QString m_bundleID;
    QWidget* m_header = nullptr;
    QWidget* m_slot = nullptr;  // the media widget and its divider
    Widget m_slotKind = Widget::none;
    std::vector<std::unique_ptr<Key>> m_keys;
    std::vector<TouchKey*> m_keyViews;
    std::vector<QPointer<QWidget>> m_leaving;
    kit::Animated<double> m_extent;
    int m_height = kKeyHeight;
};

}  // namespace velto
