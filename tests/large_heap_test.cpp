#include "platform/large_heap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <malloc.h>
#include <sstream>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace {

// The smaps entry of the mapping holding `address`: its "THPeligible" value, -1 if not found.
int hugePageEligibility(const void* address)
{
    const uintptr_t a = reinterpret_cast<uintptr_t>(address);
    std::ifstream smaps("/proc/self/smaps");
    std::string line;
    bool inside = false;
    while (std::getline(smaps, line)) {
        uintptr_t low = 0, high = 0;
        char dash = 0;
        std::istringstream range(line);
        if (range >> std::hex >> low >> dash >> high && dash == '-') {
            inside = a >= low && a < high;
            continue;
        }
        if (inside && line.rfind("THPeligible:", 0) == 0)
            return std::atoi(line.c_str() + std::strlen("THPeligible:"));
    }
    return -1;
}

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool SYSTEM_ALLOCATOR = false;
#else
constexpr bool SYSTEM_ALLOCATOR = true;
#endif

bool hugePagesOff()
{
    std::ifstream setting("/sys/kernel/mm/transparent_hugepage/enabled");
    std::string text;
    std::getline(setting, text);
    return text.empty() || text.find("[never]") != std::string::npos;
}

struct HeapBlock {
    size_t megabytes;
    bool taken;
    int hugePages;  // THPeligible of its middle: its start may share the region's first,
                    // unaligned small pages
};

struct FreshHeap {
    size_t marked = 0;
    size_t markedAgain = 0;
    std::vector<HeapBlock> blocks;
};

// The reservation and a block of each size taken and given back, before any case runs, as the
// programs do first thing: what is marked and where a block lands depend on a heap nothing has
// used yet, and the other cases of this program take and keep more than the marked gigabyte.
FreshHeap takeFreshHeap()
{
    FreshHeap heap;
    heap.marked = reserveLargeHeap();
    heap.markedAgain = reserveLargeHeap();
    for (size_t megabytes : {40, 128, 300}) {
        void* volatile block = std::malloc(megabytes << 20);
        heap.blocks.push_back({megabytes, block != nullptr,
                               block ? hugePageEligibility(static_cast<char*>(block) + (megabytes << 19)) : -1});
        std::free(block);
    }
    return heap;
}

const FreshHeap freshHeap = takeFreshHeap();

}  // namespace

// The driver's textures are single blocks of tens of megabytes: past the allocator's usual
// mapping threshold they would get small pages of their own, and a dropped reservation (an
// unused malloc the compiler removed) would leave every block on small pages.
TEST(LargeHeap, BlocksOfAnySizeComeFromTheMarkedRegion)
{
    if (!SYSTEM_ALLOCATOR)
        GTEST_SKIP() << "the sanitizer's allocator has no heap to mark";
    const size_t marked = freshHeap.marked;
    EXPECT_GE(marked, LARGE_HEAP_BYTES - (size_t{4} << 20));
    EXPECT_EQ(freshHeap.markedAgain, marked) << "a second call reserves nothing more";
    EXPECT_EQ(reserveLargeHeap(), marked) << "nor a call after the heap was used";
    if (hugePagesOff())
        GTEST_SKIP() << "transparent huge pages are off on this system";
    for (const HeapBlock& block : freshHeap.blocks) {
        ASSERT_TRUE(block.taken) << block.megabytes << " MB block";
        EXPECT_EQ(block.hugePages, 1) << block.megabytes << " MB block";
    }
}

// A timing run maps the heap's next growth before its frames: a block taken afterwards is
// resident before it is touched, and what the heap already held is untouched.
TEST(LargeHeap, MappingAheadKeepsContentsAndMapsTheNextBlocks)
{
    if (!SYSTEM_ALLOCATOR)
        GTEST_SKIP() << "the sanitizer's allocator has no heap to mark";
    reserveLargeHeap();
    constexpr size_t BLOCK = size_t{8} << 20;
    unsigned char* block = static_cast<unsigned char*>(std::malloc(BLOCK));
    ASSERT_NE(block, nullptr);
    for (size_t i = 0; i < BLOCK; ++i)
        block[i] = static_cast<unsigned char>(i * 7u);
    constexpr size_t AHEAD = size_t{1536} << 20;   // past the marked region's end
    const size_t mapped = mapHeapAhead(AHEAD);
    if (mapped == 0) {
        std::free(block);
        GTEST_SKIP() << "this kernel cannot map pages ahead (MADV_POPULATE_WRITE)";
    }
    EXPECT_GE(mapped, AHEAD);
    size_t changed = 0;
    for (size_t i = 0; i < BLOCK; ++i)
        changed += block[i] != static_cast<unsigned char>(i * 7u);
    EXPECT_EQ(changed, 0u);

    constexpr size_t NEXT = size_t{1280} << 20;
    void* next = std::malloc(NEXT);
    ASSERT_NE(next, nullptr);
    const long pageBytes = sysconf(_SC_PAGE_SIZE);
    const uintptr_t first = (reinterpret_cast<uintptr_t>(next) + pageBytes - 1) & ~uintptr_t(pageBytes - 1);
    const size_t pages = (NEXT - (first - reinterpret_cast<uintptr_t>(next))) / pageBytes;
    std::vector<unsigned char> resident(pages);
    ASSERT_EQ(mincore(reinterpret_cast<void*>(first), pages * pageBytes, resident.data()), 0);
    size_t absent = 0;
    for (unsigned char r : resident)
        absent += (r & 1) == 0;
    EXPECT_EQ(absent, 0u) << "of " << pages << " pages";
    std::free(next);
    std::free(block);
    // The marked heap never gives its top back by itself: the cases after this one in the same
    // program do not need the gigabyte and a half mapped here.
    malloc_trim(0);
}
