// The leak check against fontconfig: the block that fontconfig's loaded
// configuration keeps, which looks lost, stays suppressed (tests/lsan.supp),
// and a pattern that our code creates and loses is reported, although it is
// allocated inside fontconfig. Each case runs in a child of its own, which
// loads the configuration as the program does, opens a face, and asks
// LeakSanitizer.
#include <gtest/gtest.h>

#include <fontconfig/fontconfig.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "gdi/font_configuration.h"
#include "gdi/font_engine.h"

#if defined(__SANITIZE_ADDRESS__)
#define VELMORA_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELMORA_LEAK_CHECKED 1
#endif
#endif

#ifdef VELMORA_LEAK_CHECKED
#include <sanitizer/lsan_interface.h>
#endif

namespace velmora::gdi {
namespace {

#ifdef VELMORA_LEAK_CHECKED

constexpr int kNothingLost = 0;
constexpr int kLeaksFound = 3;

enum class Losing { Nothing, FontPatterns };

// A caller of fontconfig that forgets FcPatternDestroy.
[[gnu::noinline]] void lose_font_patterns() {
    for (int i = 0; i < 4; ++i) {
        FcPattern* pattern = FcPatternCreate();
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("IPAPGothic"));
    }
}

// Overwrites the stack below the caller's frame, so that no copy of a lost
// pointer left there by an earlier call can make it look reachable.
[[gnu::noinline]] void clear_stack() {
    volatile unsigned char junk[16384];
    std::memset(const_cast<unsigned char*>(junk), 0, sizeof junk);
}

[[noreturn]] void run_and_check_leaks(Losing losing) {
    begin_loading_font_configuration();
    finish_loading_font_configuration();
    if (open_font(FontRequest{L"MS UI Gothic", 12}) == nullptr) _exit(2);
    if (losing == Losing::FontPatterns) lose_font_patterns();
    clear_stack();
    // _exit: the check at exit would only report the same again.
    _exit(__lsan_do_recoverable_leak_check() != 0 ? kLeaksFound : kNothingLost);
}

// Each child is a fresh run of this suite (its configuration loaded anew),
// checking leaks whatever the environment asks, with the unwinder that the
// suppressions need.
class LeakCheck : public ::testing::Test {
protected:
    void SetUp() override {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        const char* options = std::getenv("ASAN_OPTIONS");
        saved_options_ = options ? options : "";
        had_options_ = options != nullptr;
        const std::string checked = saved_options_ + (saved_options_.empty() ? "" : ":") +
                                    "detect_leaks=1:fast_unwind_on_malloc=0";
        setenv("ASAN_OPTIONS", checked.c_str(), 1);
    }
    void TearDown() override {
        if (had_options_) setenv("ASAN_OPTIONS", saved_options_.c_str(), 1);
        else unsetenv("ASAN_OPTIONS");
    }

private:
    std::string saved_options_;
    bool had_options_ = false;
};

TEST_F(LeakCheck, WhatFontconfigsConfigurationKeepsIsNotReported) {
    EXPECT_EXIT(run_and_check_leaks(Losing::Nothing), ::testing::ExitedWithCode(kNothingLost), "");
}

TEST_F(LeakCheck, PatternsThatOurCodeLosesAreReported) {
    EXPECT_EXIT(run_and_check_leaks(Losing::FontPatterns), ::testing::ExitedWithCode(kLeaksFound),
                "Direct leak of [0-9]+ byte.*FcPatternCreate.*lose_font_patterns");
}

#else

TEST(LeakCheck, NeedsTheSanitizedBuild) { GTEST_SKIP() << "LeakSanitizer runs in the VELMORA_SANITIZE=ON build"; }

#endif

}  // namespace
}  // namespace velmora::gdi
