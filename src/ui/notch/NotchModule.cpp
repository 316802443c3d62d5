#include "ui/notch/NotchModule.h"

namespace velto {

NotchModule::~NotchModule() = default;

}  // namespace velto
