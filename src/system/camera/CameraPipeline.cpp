#include "system/camera/CameraPipeline.h"

#include "system/fileprocessing/CodecModule.h"

namespace velto {

CameraPipeline* CameraPipeline::instance() {
    return CodecModule::load<CameraPipeline>(QStringLiteral("camera"), "velto_camera_pipeline");
}

}  // namespace velto
