#include "system/capture/ScreenStream.h"

#include "system/fileprocessing/CodecModule.h"

namespace velto {

ScreenStream* ScreenStream::instance() {
    return CodecModule::load<ScreenStream>(QStringLiteral("recorder"), "velto_recorder_stream");
}

}  // namespace velto
