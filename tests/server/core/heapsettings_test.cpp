#include "server/core/heapsettings.h"

#include <cstdlib>
#include <gtest/gtest.h>

#ifdef __GLIBC__
#include <malloc.h>

#include <vector>

// In a child process of its own, since the settings hold for the whole process: the memory of
// freed blocks stays with the heap instead of going back to the system.
TEST(HeapSettings, FreedMemoryStaysWithTheHeap)
{
    EXPECT_EXIT(
        {
            useServerHeapSettings();
            constexpr size_t kBlock = 100 * 1024; // below the size glibc maps on its own
            std::vector<char *> blocks;
            for (int i = 0; i < 40; ++i) {
                blocks.push_back(static_cast<char *>(std::malloc(kBlock)));
                blocks.back()[0] = char(i);
            }
            for (char *block : blocks)
                std::free(block);
            // The free top of the heap; trimmed back to glibc's own pad of 128 KiB without
            // the settings.
            std::exit(mallinfo2().keepcost >= 40 * kBlock ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}
#endif
