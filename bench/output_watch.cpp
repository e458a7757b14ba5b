/*
 * Speaks the screen-copy protocol over a Wayland connection of its own and finds when a watched
 * rectangle first passes a caller's test. Opening connects and binds the globals, arming requests
 * one copy into shared memory, and waiting dispatches events until that copy is ready, tests its
 * pixels and arms again while the test fails. All steps share one State, which the listeners fill
 * in and the methods read between dispatches. Events are handled only during the opening round
 * trip and in dispatch_until, so nothing advances between calls, and a wait needs a copy armed
 * before it.
 */
#include "output_watch.h"

#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "wlr-screencopy-unstable-v1-client-protocol.h"

namespace bench {

using Clock = std::chrono::steady_clock;

// Stays at one heap address for its whole life, because that address is the data pointer
// registered with both listeners.
struct OutputWatch::State {
    wl_display* display = nullptr;
    wl_registry* registry = nullptr;
    wl_shm* shm = nullptr;
    wl_output* output = nullptr;
    zwlr_screencopy_manager_v1* manager = nullptr;
    std::uint32_t manager_version = 0;

    // The copy under way, of that rectangle.
    zwlr_screencopy_frame_v1* frame = nullptr;
    // Kept so that wait_for can arm the same rectangle again after a failed test.
    int x = 0, y = 0, region_width = 0, region_height = 0;
    // Announced by the compositor for each copy; the buffer is built from these, not from the
    // region asked for. The stride is in bytes.
    std::uint32_t format = 0, width = 0, height = 0, stride = 0;
    bool buffer_known = false, buffer_done = false, ready = false, failed = false, y_invert = false;
    Clock::time_point shown_at{};

    // One shm buffer, made again when a copy asks for another size or format.
    wl_buffer* buffer = nullptr;
    void* pixels = nullptr;
    std::size_t bytes = 0;
    std::uint32_t buffer_format = 0, buffer_width = 0, buffer_height = 0, buffer_stride = 0;

    // Needs `bytes` to still hold the size of the old mapping, so make_buffer calls this before
    // computing the new one.
    void drop_buffer() {
        if (buffer != nullptr) wl_buffer_destroy(buffer);
        if (pixels != nullptr) munmap(pixels, bytes);
        buffer = nullptr;
        pixels = nullptr;
    }

    // Reuses the buffer while all four properties match. The recorded ones are updated only on
    // success; after a failure the null `buffer` is what forces a new attempt.
    bool make_buffer() {
        if (buffer != nullptr && buffer_format == format && buffer_width == width && buffer_height == height &&
            buffer_stride == stride)
            return true;
        drop_buffer();
        bytes = static_cast<std::size_t>(stride) * height;
        const int fd = memfd_create("output-watch", MFD_CLOEXEC);
        if (fd < 0 || ftruncate(fd, static_cast<off_t>(bytes)) != 0) return false;
        pixels = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        // mmap reports failure as MAP_FAILED, not null; it is reset so that drop_buffer does not
        // unmap it.
        if (pixels == MAP_FAILED) {
            pixels = nullptr;
            close(fd);
            return false;
        }
        wl_shm_pool* pool = wl_shm_create_pool(shm, fd, static_cast<std::int32_t>(bytes));
        buffer = wl_shm_pool_create_buffer(pool, 0, static_cast<std::int32_t>(width), static_cast<std::int32_t>(height),
                                           static_cast<std::int32_t>(stride), format);
        // The buffer keeps the pool's memory alive on the compositor's side, and both the mapping
        // and the queued request outlive this descriptor, so pool and fd can go at once.
        wl_shm_pool_destroy(pool);
        close(fd);
        buffer_format = format;
        buffer_width = width;
        buffer_height = height;
        buffer_stride = stride;
        return true;
    }

    // Handles what the compositor sends until `done` holds; false at the
    // deadline or when the connection fails.
    template <typename Done>
    bool dispatch_until(Done&& done, Clock::time_point deadline) {
        while (!done()) {
            // Reading can be prepared only with an empty event queue, so leftovers are dispatched
            // first. Once prepared, each path must either read or cancel.
            while (wl_display_prepare_read(display) != 0)
                if (wl_display_dispatch_pending(display) < 0) return false;
            // Sends queued requests before sleeping; otherwise poll could wait for an answer to
            // something never sent.
            wl_display_flush(display);
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0) {
                wl_display_cancel_read(display);
                // The dispatch above may just have fulfilled the condition, so it is asked once
                // more. Less than a whole millisecond left counts as zero.
                return done();
            }
            pollfd p{wl_display_get_fd(display), POLLIN, 0};
            if (poll(&p, 1, static_cast<int>(left)) > 0) {
                if (wl_display_read_events(display) < 0) return false;
            } else {
                wl_display_cancel_read(display);
            }
            if (wl_display_dispatch_pending(display) < 0) return false;
        }
        return true;
    }
};

namespace {

using State = OutputWatch::State;

State& of(void* data) { return *static_cast<State*>(data); }

const wl_registry_listener kRegistryListener = {
    .global =
        [](void* data, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t version) {
            State& s = of(data);
            if (std::strcmp(interface, wl_shm_interface.name) == 0) {
                s.shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
            } else if (std::strcmp(interface, wl_output_interface.name) == 0 && s.output == nullptr) {
                s.output = static_cast<wl_output*>(wl_registry_bind(registry, name, &wl_output_interface, 1));
            } else if (std::strcmp(interface, zwlr_screencopy_manager_v1_interface.name) == 0) {
                // Version 3 is the newest one handled here: an offer of 2 is bound as 2, an offer
                // of 4 as 3.
                s.manager_version = std::min<std::uint32_t>(version, 3);
                s.manager = static_cast<zwlr_screencopy_manager_v1*>(
                    wl_registry_bind(registry, name, &zwlr_screencopy_manager_v1_interface, s.manager_version));
            }
        },
    .global_remove = [](void*, wl_registry*, std::uint32_t) {},
};

const zwlr_screencopy_frame_v1_listener kFrameListener = {
    .buffer =
        [](void* data, zwlr_screencopy_frame_v1*, std::uint32_t format, std::uint32_t width, std::uint32_t height,
           std::uint32_t stride) {
            State& s = of(data);
            s.format = format;
            s.width = width;
            s.height = height;
            s.stride = stride;
            s.buffer_known = true;
        },
    .flags = [](void* data, zwlr_screencopy_frame_v1*,
                std::uint32_t flags) { of(data).y_invert = (flags & ZWLR_SCREENCOPY_FRAME_V1_FLAGS_Y_INVERT) != 0; },
    .ready =
        [](void* data, zwlr_screencopy_frame_v1*, std::uint32_t sec_hi, std::uint32_t sec_lo, std::uint32_t nsec) {
            // The compositor's presentation clock is the monotonic one, as the steady clock is.
            const std::uint64_t seconds = (static_cast<std::uint64_t>(sec_hi) << 32) | sec_lo;
            // The two halves form a 64-bit count of seconds: sec_hi 0, sec_lo 100 and nsec
            // 250000000 give 100.25 s on the steady clock.
            of(data).shown_at = Clock::time_point(std::chrono::duration_cast<Clock::duration>(
                std::chrono::seconds(seconds) + std::chrono::nanoseconds(nsec)));
            of(data).ready = true;
        },
    .failed = [](void* data, zwlr_screencopy_frame_v1*) { of(data).failed = true; },
    .damage = [](void*, zwlr_screencopy_frame_v1*, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) {},
    .linux_dmabuf = [](void*, zwlr_screencopy_frame_v1*, std::uint32_t, std::uint32_t, std::uint32_t) {},
    .buffer_done = [](void* data, zwlr_screencopy_frame_v1*) { of(data).buffer_done = true; },
};

}  // namespace

OutputWatch::OutputWatch(std::unique_ptr<State> state) : state_(std::move(state)) {}

// Each pointer is checked because open also ends here when a global is missing. The connection
// goes last, since the other objects belong to it.
OutputWatch::~OutputWatch() {
    State& s = *state_;
    if (s.frame != nullptr) zwlr_screencopy_frame_v1_destroy(s.frame);
    s.drop_buffer();
    if (s.manager != nullptr) zwlr_screencopy_manager_v1_destroy(s.manager);
    if (s.output != nullptr) wl_output_destroy(s.output);
    if (s.shm != nullptr) wl_shm_destroy(s.shm);
    if (s.registry != nullptr) wl_registry_destroy(s.registry);
    if (s.display != nullptr) wl_display_disconnect(s.display);
}

std::unique_ptr<OutputWatch> OutputWatch::open(const std::string& socket_path, std::string& error) {
    auto state = std::make_unique<State>();
    state->display = wl_display_connect(socket_path.c_str());
    if (state->display == nullptr) {
        error = "cannot connect to " + socket_path;
        return nullptr;
    }
    // From here on the destructor cleans up on every return. Plain new is used because make_unique
    // cannot reach the private constructor.
    std::unique_ptr<OutputWatch> watch(new OutputWatch(std::move(state)));
    State& s = *watch->state_;
    s.registry = wl_display_get_registry(s.display);
    wl_registry_add_listener(s.registry, &kRegistryListener, &s);
    // One round trip is enough: the compositor announces its globals before it answers the sync,
    // and the listener binds them as they arrive.
    wl_display_roundtrip(s.display);
    if (s.shm == nullptr || s.output == nullptr || s.manager == nullptr) {
        error = "the compositor has no wl_shm, no output or no zwlr_screencopy_manager_v1";
        return nullptr;
    }
    return watch;
}

// Returns once the copy is requested, not when it is done; `timeout` covers only the wait for the
// buffer description.
bool OutputWatch::arm(int x, int y, int width, int height, bool now, std::chrono::milliseconds timeout) {
    State& s = *state_;
    const auto deadline = Clock::now() + timeout;
    if (s.frame != nullptr) zwlr_screencopy_frame_v1_destroy(s.frame);
    s.x = x;
    s.y = y;
    s.region_width = width;
    s.region_height = height;
    // A `ready` left from the previous copy would end the next wait at once, with old pixels.
    s.buffer_known = s.buffer_done = s.ready = s.failed = s.y_invert = false;
    s.frame = zwlr_screencopy_manager_v1_capture_output_region(s.manager, 0, s.output, x, y, width, height);
    zwlr_screencopy_frame_v1_add_listener(s.frame, &kFrameListener, &s);
    // From version 3 on, buffer_done ends the description of the buffers it takes.
    auto described_now = [&] { return s.failed || (s.manager_version >= 3 ? s.buffer_done : s.buffer_known); };
    const bool described = s.dispatch_until(described_now, deadline);
    if (!described || s.failed || !s.make_buffer()) return false;
    // Waiting for damage exists from version 2 on. With version 1 each copy takes the next frame,
    // and wait_for's loop sorts out the unchanged ones.
    if (s.manager_version >= 2 && !now)
        zwlr_screencopy_frame_v1_copy_with_damage(s.frame, s.buffer);
    else
        zwlr_screencopy_frame_v1_copy(s.frame, s.buffer);
    wl_display_flush(s.display);
    return true;
}

// One deadline spans all copies: with 500 ms given and a failed test after 200, the next arm gets
// about 300. Without an armed frame it returns nothing at once.
std::optional<Clock::time_point> OutputWatch::wait_for(const RegionTest& test, std::chrono::milliseconds timeout) {
    State& s = *state_;
    const auto deadline = Clock::now() + timeout;
    while (s.frame != nullptr) {
        const bool copied = s.dispatch_until([&] { return s.ready || s.failed; }, deadline);
        if (!copied || s.failed) return std::nullopt;
        const auto* rows = static_cast<const std::uint32_t*>(s.pixels);
        // Bytes to 32-bit pixels: a stride of 256 bytes is 64 pixels a row.
        const int stride = static_cast<int>(s.stride / 4);
        std::vector<std::uint32_t> flipped;
        if (s.y_invert) {
            flipped.resize(static_cast<std::size_t>(stride) * s.height);
            // With a height of 3, rows 0, 1 and 2 are taken from rows 2, 1 and 0, so the test sees
            // the top row first.
            for (std::uint32_t r = 0; r < s.height; ++r)
                std::memcpy(&flipped[static_cast<std::size_t>(r) * stride],
                            rows + static_cast<std::size_t>(s.height - 1 - r) * stride, s.stride);
            rows = flipped.data();
        }
        if (test(rows, static_cast<int>(s.width), static_cast<int>(s.height), stride)) {
            zwlr_screencopy_frame_v1_destroy(s.frame);
            // Cleared so that neither arm nor the destructor destroys the frame again; another
            // wait needs a new arm.
            s.frame = nullptr;
            return s.shown_at;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        // Arming again lets the compositor overwrite the shared pixels, so it comes only after the
        // test has finished with them.
        if (left.count() <= 0 || !arm(s.x, s.y, s.region_width, s.region_height, false, left)) return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace bench
