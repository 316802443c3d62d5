#pragma once

// What plays, in the strip of a profile that asks for the media widget: the artwork, the title and
// the artist of the current track; empty (no width) while no track is known. It controls nothing:
// play, pause and skip are the profile's own keys after it.

#include <QWidget>

namespace velto {

class MediaService;

class MediaKeysWidget : public QWidget {
    Q_OBJECT
public:
    explicit MediaKeysWidget(MediaService& media, QWidget* parent = nullptr);

private:
    void refresh();
    MediaService& m_media;
};

}  // namespace velto
