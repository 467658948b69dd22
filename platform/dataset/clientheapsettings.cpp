#include "platform/dataset/clientheapsettings.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

void useClientHeapSettings()
{
#ifdef __GLIBC__
    mallopt(M_ARENA_MAX, 1);
#endif
}
