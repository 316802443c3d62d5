#include "system/codecs/Codecs.h"

#include "system/camera/CameraPipeline.h"
#include "system/capture/ScreenStream.h"
#include "system/fileprocessing/DocumentCodecs.h"
#include "system/fileprocessing/ImageCodecs.h"
#include "system/fileprocessing/VideoTranscoder.h"
#include "system/studio/StudioMedia.h"

namespace velto {

// A module is mapped once per process whoever asks first: the engines that run in helper
// processes reach theirs through the same loaders.
ImageCodecs* Codecs::image() const { return ImageCodecs::instance(); }
DocumentCodecs* Codecs::documents() const { return DocumentCodecs::instance(); }
StudioMedia* Codecs::studioMedia() const { return StudioMedia::instance(); }
ScreenStream* Codecs::screenStream() const { return ScreenStream::instance(); }
VideoTranscoder* Codecs::video() const { return VideoTranscoder::instance(); }
CameraPipeline* Codecs::camera() const { return CameraPipeline::instance(); }

}  // namespace velto
