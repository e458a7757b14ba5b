// Memory files for pictures that another process maps: zeroed, of the size
// asked for, unable to shrink under the other side's mapping, and handed
// over or closed without losing the mapping.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <utility>

#include "display/memory_file.h"

namespace velmora::display {
namespace {

struct PrefaultCase {
    const char* name;
    Prefault prefault;
};

TEST(MemoryFile, EveryPrefaultGivesZeroedWritableMemoryOfTheSizeThatCannotShrink) {
    const PrefaultCase cases[] = {
        {"none", Prefault::None}, {"populate", Prefault::Populate}, {"populate and touch", Prefault::PopulateAndTouch}};
    // Not a whole number of pages: the last page is only partly the picture's.
    constexpr std::size_t kBytes = 3 * 4096 + 100;
    for (const PrefaultCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        auto file = MemoryFile::make("velmora-test", kBytes, c.prefault, error);
        ASSERT_TRUE(file) << error;
        EXPECT_EQ(file->size(), kBytes);
        ASSERT_GE(file->descriptor(), 0);
        struct stat info {};
        ASSERT_EQ(fstat(file->descriptor(), &info), 0);
        EXPECT_EQ(static_cast<std::size_t>(info.st_size), kBytes);
        EXPECT_EQ(fcntl(file->descriptor(), F_GETFD) & FD_CLOEXEC, FD_CLOEXEC) << "a child process would inherit it";
        EXPECT_NE(ftruncate(file->descriptor(), 4096), 0) << "the other side's mapping could lose its pages";

        auto* bytes = static_cast<unsigned char*>(file->data());
        std::size_t nonzero = 0;
        for (std::size_t i = 0; i < kBytes; ++i) nonzero += bytes[i] != 0;
        EXPECT_EQ(nonzero, 0u);
        bytes[kBytes - 1] = 0xAB;
        // What is written through the mapping is in the file, as the other side reads it.
        unsigned char last = 0;
        ASSERT_EQ(pread(file->descriptor(), &last, 1, static_cast<off_t>(kBytes - 1)), 1);
        EXPECT_EQ(last, 0xAB);
    }
}

TEST(MemoryFile, NoSizeIsRefusedWithAReason) {
    std::string error;
    EXPECT_FALSE(MemoryFile::make("velmora-test", 0, Prefault::Populate, error));
    EXPECT_FALSE(error.empty());
}

// The descriptor goes to the other side (or is closed once it has its own)
// while the mapping stays; a moved-from file holds nothing to free twice.
TEST(MemoryFile, TheMappingOutlivesTheDescriptorAndMovesWithTheFile) {
    std::string error;
    auto file = MemoryFile::make("velmora-test", 4096, Prefault::None, error);
    ASSERT_TRUE(file) << error;
    const int fd = file->release_descriptor();
    ASSERT_GE(fd, 0);
    EXPECT_EQ(file->descriptor(), -1);
    EXPECT_EQ(close(fd), 0) << "the caller owns what was released";

    static_cast<std::uint32_t*>(file->data())[1023] = 0x00FF00FF;
    MemoryFile moved = std::move(*file);
    EXPECT_EQ(file->data(), nullptr);
    EXPECT_EQ(file->size(), 0u);
    EXPECT_EQ(static_cast<std::uint32_t*>(moved.data())[1023], 0x00FF00FFu);

    auto other = MemoryFile::make("velmora-test", 8192, Prefault::None, error);
    ASSERT_TRUE(other) << error;
    const int other_fd = other->descriptor();
    other->close_descriptor();
    EXPECT_EQ(other->descriptor(), -1);
    EXPECT_EQ(fcntl(other_fd, F_GETFD), -1) << "close_descriptor left the file open";
    static_cast<unsigned char*>(other->data())[8191] = 1;  // still mapped
}

}  // namespace
}  // namespace velmora::display
