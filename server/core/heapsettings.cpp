#include "server/core/heapsettings.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

void useServerHeapSettings()
{
#ifdef __GLIBC__
    mallopt(M_TOP_PAD, 64 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
#endif
}
