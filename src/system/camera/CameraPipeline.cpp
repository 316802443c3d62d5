#include "system/camera/CameraPipeline.h"

#include "system/fileprocessing/CodecModule.h"

namespace velto {

CameraPipeline* CameraPipeline::instance() {
    using Entry = CameraPipeline* (*)();
    static CameraPipeline* pipeline = [] {
        auto entry = reinterpret_cast<Entry>(CodecModule::entry(QStringLiteral("camera"), "velto_camera_pipeline"));
        return entry ? entry() : nullptr;
    }();
    return pipeline;
}

}  // namespace velto
