// Start-up time on Wayland: from exec to the full-screen test pattern complete
// in a capture of a headless sway at 1920 x 1080, for a program against the
// plain wl_shm floor, in alternating pairs on one compositor; then the
// program's peak resident memory once its first frame is up.
//
//   wayland_startup_bench --scale S [--runs N] PROGRAM FLOOR
//
// Prints each pair, the medians and the median of the ratios within pairs,
// then "peak_rss_kb=" for the program and the floor. A frame counts as
// complete when the bottom-right corner of the output shows the three frames
// over the columns: both draw the frames last, and a compositor shows a
// commit whole. The time is the one the compositor gives the output frame
// that first showed it (output_watch.h); each run's edges are then checked in
// a full capture with grim.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "full_screen_pattern.h"
#include "output_watch.h"
#include "process.h"
#include "sway_session.h"

namespace {

using namespace std::chrono_literals;
using e2e::Millis;

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kCorner = 8;  // device pixels on a side of the corner looked at
constexpr Millis kFrameTimeout = 20s;
// The output's refresh: at 60 Hz every time would be a whole number of
// frames, 16.7 ms apart; at this rate a commit shows within a millisecond.
constexpr int kRefreshHz = 1000;

bool matches(const e2e::RgbImage& image, int left, int top) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const std::uint32_t want = full_screen_pattern_pixel(left + x, top + y, kWidth, kHeight);
            const e2e::Rgb got = image.at(x, y);
            if (got != e2e::Rgb{static_cast<std::uint8_t>(want >> 16), static_cast<std::uint8_t>(want >> 8),
                                static_cast<std::uint8_t>(want)})
                return false;
        }
    return true;
}

// Whether a copied corner shows the pattern's bottom-right corner.
bool corner_is_pattern(const std::uint32_t* pixels, int width, int height, int stride) {
    if (width != kCorner || height != kCorner) return false;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::uint32_t want =
                full_screen_pattern_pixel(kWidth - kCorner + x, kHeight - kCorner + y, kWidth, kHeight);
            if ((pixels[static_cast<std::size_t>(y) * stride + x] & 0xFFFFFF) != want) return false;
        }
    return true;
}

class Bench {
public:
    explicit Bench(const std::string& scale_text)
        : sway_(scale_text, kRefreshHz), scale_(std::atof(scale_text.c_str())) {
        std::string error;
        watch_ = bench::OutputWatch::open(sway_.socket_path(), error);
        if (!watch_) throw std::runtime_error(error);
    }

    // Milliseconds from exec to the output frame that first showed the
    // complete pattern; nothing, with a line on stderr, when it never comes
    // or is wrong at the edges. The program's peak resident memory, a second
    // after, goes to `peak_kb`.
    std::optional<double> time_one(const std::string& program, long* peak_kb) {
        // A window of the run before would be taken for this one.
        if (!arm(true) || !watch_->wait_for([](const std::uint32_t* p, int w, int h, int stride) {
                return !corner_is_pattern(p, w, h, stride);
            }, 5s)) {
            std::fprintf(stderr, "wayland_startup_bench: the output still shows a picture from before\n");
            return std::nullopt;
        }
        // Asked before the program starts: the copy completes at the first
        // frame that changes the corner.
        if (!arm(false)) return std::nullopt;
        e2e::LaunchOptions options;
        options.argv = {program};
        options.environment = sway_.client_environment();
        const auto started = std::chrono::steady_clock::now();
        e2e::Process child(options);
        const auto shown = watch_->wait_for(corner_is_pattern, kFrameTimeout);
        if (!shown || child.has_exited()) {
            std::fprintf(stderr, "wayland_startup_bench: %s showed no complete pattern%s\n%s", program.c_str(),
                         child.has_exited() ? " (it ended)" : "", child.stderr_text().c_str());
            return std::nullopt;
        }
        const double ms = std::chrono::duration<double, std::milli>(*shown - started).count();
        if (!edges_exact()) {
            std::fprintf(stderr, "wayland_startup_bench: %s showed a wrong pattern at the output's edges\n",
                         program.c_str());
            return std::nullopt;
        }
        if (peak_kb != nullptr) {
            std::this_thread::sleep_for(1s);
            *peak_kb = peak_resident_kb(child.pid());
        }
        child.kill();
        return ms;
    }

private:
    // The bottom-right corner of the output, kCorner device pixels a side.
    bool arm(bool now) {
        const int logical = static_cast<int>(std::lround(kCorner / scale_));
        const int x = static_cast<int>(std::lround(kWidth / scale_)) - logical;
        const int y = static_cast<int>(std::lround(kHeight / scale_)) - logical;
        return watch_->arm(x, y, logical, logical, now, 5s);
    }

    // The outermost rows and columns, where no control of the program lies.
    bool edges_exact() {
        std::string error;
        const auto screen = sway_.capture(&error);
        if (!screen || screen->width() != kWidth || screen->height() != kHeight) return false;
        const int band = 2 * kCorner;
        return matches(screen->crop(0, 0, kWidth, band), 0, 0) &&
               matches(screen->crop(0, kHeight - band, kWidth, band), 0, kHeight - band) &&
               matches(screen->crop(0, 0, band, kHeight), 0, 0) &&
               matches(screen->crop(kWidth - band, 0, band, kHeight), kWidth - band, 0);
    }

    static long peak_resident_kb(pid_t pid) {
        std::ifstream status("/proc/" + std::to_string(pid) + "/status");
        std::string line;
        while (std::getline(status, line))
            if (line.starts_with("VmHWM:")) return std::atol(line.c_str() + 6);
        return -1;
    }

    e2e::SwaySession sway_;
    double scale_;
    std::unique_ptr<bench::OutputWatch> watch_;
};

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

int usage() {
    std::fprintf(stderr, "usage: wayland_startup_bench --scale S [--runs N] PROGRAM FLOOR\n");
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::string scale;
    int runs = 20;
    std::vector<std::string> programs;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--scale") == 0 && i + 1 < argc)
            scale = argv[++i];
        else if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
        else
            programs.emplace_back(argv[i]);
    }
    if (scale.empty() || programs.size() != 2) return usage();
    try {
        Bench bench(scale);
        std::vector<double> program_ms, floor_ms, ratios;
        for (int run = 1; run <= runs; ++run) {
            const auto a = bench.time_one(programs[0], nullptr);
            const auto b = bench.time_one(programs[1], nullptr);
            if (!a || !b) return 2;
            std::printf("scale %s round %2d: %8.1f ms   floor %8.1f ms\n", scale.c_str(), run, *a, *b);
            std::fflush(stdout);
            program_ms.push_back(*a);
            floor_ms.push_back(*b);
            ratios.push_back(*a / *b);
        }
        std::printf("scale %s: median %.1f ms over %d rounds; floor median %.1f ms; median ratio %.3f x\n",
                    scale.c_str(), median(program_ms), runs, median(floor_ms), median(ratios));
        long program_kb = 0, floor_kb = 0;
        if (!bench.time_one(programs[0], &program_kb) || !bench.time_one(programs[1], &floor_kb)) return 2;
        std::printf("scale %s: peak_rss_kb=%ld (floor %ld)\n", scale.c_str(), program_kb, floor_kb);
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "wayland_startup_bench: %s\n", error.what());
        return 1;
    }
}
