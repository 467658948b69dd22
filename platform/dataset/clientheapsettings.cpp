#include "platform/dataset/clientheapsettings.h"

// __GLIBC__ is defined by the C library's own headers, not by the compiler: one of them comes
// first, or the test below is always false and the setting silently never applies.
#include <cstdlib>

#ifdef __GLIBC__
#include <malloc.h>
#endif

void useClientHeapSettings()
{
#ifdef __GLIBC__
    mallopt(M_ARENA_MAX, 1);
#endif
}
