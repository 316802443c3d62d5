#pragma once

// The badge of a key combination a studio frame shows near its bottom: a dark pill with the stored
// label written the Linux way ("⌃C" shows "Ctrl+C") in white, drawn once per label and
// whole-pixel height and shared by every frame (and thread) of one renderer. Copies share the cache.
//
//   KeyImageCache badges;
//   if (auto badge = badges.image(QStringLiteral("⌃C"), 64.8)) ...   // the same image as at 64.2

#include <QImage>
#include <QString>

#include <map>
#include <memory>
#include <mutex>
#include <optional>

namespace velto {

class KeyImageCache {
public:
    KeyImageCache();

    // A badge ⌊h⌋ pixels high and ⌊0.9·h + text width⌋ wide; none when that has no pixels, or the
    // height is not finite or absurdly large. Any thread: one lock covers the look-up and the
    // drawing, so a badge is drawn once per key and a second asker waits for it.
    std::optional<QImage> image(const QString& label, double height) const;

    // The key a badge is kept under: the label, "|" and the height truncated.
    static QString key(const QString& label, double height);

private:
    struct Shared {
        std::mutex lock;
        std::map<QString, QImage> images;
    };
    std::shared_ptr<Shared> m_shared;
};

}  // namespace velto
