#pragma once

namespace velto {

// Hands the pages the heap holds free back to the system, in every arena (glibc's
// malloc_trim): what start-up built and let go otherwise stays resident, kept for reuse by an
// allocator that will not need it while the notch sits idle. True when any page went back.
bool returnFreedHeap();

}  // namespace velto
