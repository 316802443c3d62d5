#pragma once

// The row of the front application's keys in the hover preview, in the manner of a touch bar: a
// header naming the application (its icon, its name without "Adobe ", and "Ferramentas" or its
// category), then its first keys as TouchKeys.
//
//   auto* strip = new ContextStrip(context, icon, 9, [=](const ProfileItem& key) { perform(key); });

#include "core/context/SmartContext.h"

#include <QIcon>
#include <QWidget>

#include <functional>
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

    // `media`: what the media widget shows, for a profile that asks for it (none: no widget).
    ContextStrip(const SmartContext& context, const QIcon& icon, int maxKeys,
                 std::function<void(const ProfileItem&)> perform, MediaService* media = nullptr,
                 QWidget* parent = nullptr);

    // The header's two lines.
    static QString appName(const SmartContext& context);
    static QString label(const SmartContext& context);
    // The keys shown: the first `maxKeys` of the context's strip keys.
    static std::vector<ProfileItem> keys(const SmartContext& context, int maxKeys);
    // The widget after the header: the colours only for Photoshop and Illustrator (exact ids),
    // else the media, else none.
    enum class Widget { none, adobeColors, media };
    static Widget widget(const SmartContext& context);

    const std::vector<TouchKey*>& keyViews() const { return m_keys; }

private:
    std::vector<TouchKey*> m_keys;
};

}  // namespace velto
