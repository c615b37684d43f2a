/*
 * Sets glibc's fastbin size limit to zero, which disables fastbins.
 */
#include "platform/Allocator.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace platform {

void useProgramAllocatorPolicy()
{
#if defined(__GLIBC__)
    mallopt(M_MXFAST, 0);
#endif
}

} // namespace platform
