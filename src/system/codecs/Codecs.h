#pragma once

// The heavy format modules (codecs/): images, documents, the studio's media, the screen stream, video
// and the camera. Each is loaded on its first use and stays for the process. The container owns
// one Codecs and hands it to what reads a movie or a picture; a self-check that runs without the
// container makes its own. An accessor answers none when its module cannot be loaded (then that
// format is not read or written). Any thread.
//
//   if (ScreenStream* stream = codecs.screenStream()) info = stream->inspect(path);

#include "system/capture/CaptureModules.h"

namespace velto {

class CameraPipeline;
class DocumentCodecs;
class ImageCodecs;
class ScreenStream;
class StudioMedia;
class VideoTranscoder;

class Codecs : public CaptureModules {
public:
    ImageCodecs* image() const override;
    DocumentCodecs* documents() const;
    StudioMedia* studioMedia() const;
    ScreenStream* screenStream() const override;
    VideoTranscoder* video() const;
    CameraPipeline* camera() const;
};

}  // namespace velto
