// Watches a corner of a wlroots compositor's first output through its
// screen-copy protocol: a copy that waits for damage completes at the first
// output frame with new content there, and says when that frame was shown.
// So the moment a picture reached the screen is read from the compositor's
// own clock, not from how often something polls.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace bench {

// Pixels of a copied rectangle: 0xXXRRGGBB, `stride` pixels a row, top row first.
using RegionTest = std::function<bool(const std::uint32_t* pixels, int width, int height, int stride)>;

class OutputWatch {
public:
    // Connects to the compositor at `socket_path`; nullptr, with the reason,
    // when it has no output or no screen-copy protocol.
    static std::unique_ptr<OutputWatch> open(const std::string& socket_path, std::string& error);
    ~OutputWatch();
    OutputWatch(const OutputWatch&) = delete;
    OutputWatch& operator=(const OutputWatch&) = delete;

    // Asks for a copy of the output's rectangle (logical coordinates) at the
    // next frame that changes it, or with `now` at the next frame at all.
    // False when the compositor refuses it. Ask before what is watched for
    // happens: a frame that changed the rectangle earlier is copied at the
    // next frame the compositor makes, later.
    bool arm(int x, int y, int width, int height, bool now, std::chrono::milliseconds timeout);
    // Waits for the copy asked for; while `test` fails on it, asks again for
    // the next change and goes on. The time (steady clock) the frame that
    // passed was shown, or nothing when `timeout` passes or a copy fails.
    std::optional<std::chrono::steady_clock::time_point> wait_for(const RegionTest& test,
                                                                  std::chrono::milliseconds timeout);

    // What the compositor's events fill in (output_watch.cpp).
    struct State;

private:
    explicit OutputWatch(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

}  // namespace bench
