#include "platform/linux/FreedHeap.h"

#include <malloc.h>

namespace velto {

bool returnFreedHeap() {
#if defined(__GLIBC__)
    return ::malloc_trim(0) != 0;
#else
    return false;
#endif
}

}  // namespace velto
