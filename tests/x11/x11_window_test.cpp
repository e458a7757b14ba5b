// Windows on a real X server: where they are, what they show, what the
// window manager and X tools read from them, and how they answer it.
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "x11/x11_display_fixture.h"

namespace velmora::testing {
namespace {

using display::EventKind;
using display::ScreenRect;
using display::WindowKind;
using display::x11::OpenOptions;
using display::x11::Transport;
using display::x11::X11Display;

// The screen's pixels of a 24-bit server against the surface, exactly.
void expect_picture(TestServer& server, display::NativeWindow window, const pixels::Surface& expected) {
    const auto pixels = server.read_raw(window, expected.width, expected.height);
    ASSERT_EQ(pixels.size(), expected.pixels.size());
    for (int y = 0; y < expected.height; ++y)
        for (int x = 0; x < expected.width; ++x)
            ASSERT_EQ(pixels[static_cast<std::size_t>(y) * expected.width + x] & 0xFFFFFF, expected.at(x, y))
                << "at " << x << "," << y;
}

// The display's picture memory that this process maps now, as the kernel
// lists it: each mapping of one of its memory files, by where it starts.
std::map<std::uintptr_t, std::size_t> picture_mappings() {
    std::map<std::uintptr_t, std::size_t> found;
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);) {
        if (line.find("/memfd:velmora-window") == std::string::npos) continue;
        unsigned long start = 0;
        unsigned long end = 0;
        if (std::sscanf(line.c_str(), "%lx-%lx", &start, &end) == 2) found[start] = end - start;
    }
    return found;
}

// The display's memory files this process holds open.
int picture_files_open() {
    int open = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        const auto target = std::filesystem::read_symlink(entry.path(), error);
        if (!error && target.string().starts_with("/memfd:velmora-window")) ++open;
    }
    return open;
}

// Where the memory made ready at start is mapped: before any window, it is
// the display's only picture memory, large enough for the whole screen.
std::optional<std::uintptr_t> prepared_picture(const TestServer& server) {
    const auto mappings = picture_mappings();
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(server.c())).data;
    const std::size_t screen_bytes = std::size_t{screen->width_in_pixels} * screen->height_in_pixels * 4;
    if (mappings.size() != 1 || mappings.begin()->second < screen_bytes) return std::nullopt;
    return mappings.begin()->first;
}

std::uintptr_t address_of(const pixels::Surface& surface) {
    return reinterpret_cast<std::uintptr_t>(surface.pixels.data());
}

TEST_F(X11DisplayTest, WindowIsPlacedAndSizedExactly) {
    const auto window = show_window({30, 40, 200, 100});
    EXPECT_EQ(server().geometry(window), (WindowGeometry{30, 40, 200, 100, true}));
    display().set_geometry(window, {5, 6, 321, 123});
    settle();
    EXPECT_EQ(server().geometry(window), (WindowGeometry{5, 6, 321, 123, true}));
    display().set_visible(window, false);
    settle();
    EXPECT_FALSE(server().geometry(window)->viewable);
    display().destroy_window(window);
    settle();
    EXPECT_FALSE(server().geometry(window).has_value());
}

// WM_NORMAL_HINTS's position and size, which a window manager reads as the
// user's placement, are the window's own: as made (a window is made at its
// template's size and placed after), and after every change.
TEST_F(X11DisplayTest, NormalHintsSayWhereTheWindowIs) {
    const auto hinted = [&](display::NativeWindow window) {
        const auto hints = server().cardinal_property(window, "WM_NORMAL_HINTS");
        return hints.size() >= 5 ? std::vector<std::uint32_t>(hints.begin() + 1, hints.begin() + 5) : hints;
    };
    const auto window = show_window({10, 20, 403, 244});
    EXPECT_EQ(hinted(window), (std::vector<std::uint32_t>{10, 20, 403, 244}));
    display().set_geometry(window, {0, 0, 400, 240});
    settle();
    EXPECT_EQ(hinted(window), (std::vector<std::uint32_t>{0, 0, 400, 240}));
    display().set_geometry(window, {7, 9, 400, 240});
    settle();
    EXPECT_EQ(hinted(window), (std::vector<std::uint32_t>{7, 9, 400, 240}));
}

TEST_F(X11DisplayTest, PictureIsPutPixelForPixelThroughSharedMemory) {
    EXPECT_EQ(display().transport(), Transport::SharedMemory);
    const auto window = show_window({0, 0, 300, 200});
    expect_picture(server(), window, pattern_surface(300, 200));
    // A second picture of another size replaces the first; the surface is
    // the server's picture itself, and drawing into it after a present
    // changes nothing on the screen until the next one.
    display().set_geometry(window, {0, 0, 123, 77});
    pixels::Surface surface = pattern_surface(123, 77, display().surface_memory(window, 123, 77));
    ASSERT_NE(surface.pixels.provided(), nullptr) << "the surface is not the display's picture";
    display().present(window, surface);
    surface.row(5)[7] = 0xABCDEF;
    settle();
    expect_picture(server(), window, pattern_surface(123, 77));
    display().present(window, surface);
    settle();
    expect_picture(server(), window, surface);
}

// The memory made ready at start goes to the first picture that fills most
// of the screen (small ones get their own), and shows it exactly.
TEST_F(X11DisplayTest, FullScreenPictureTakesTheMemoryMadeReadyAtStart) {
    const auto prepared = prepared_picture(server());
    ASSERT_TRUE(prepared) << "no memory for the whole screen made ready at start";
    std::string error;
    const auto small = display().make_window({{0, 0, 100, 80}, WindowKind::Normal, 0, "small"}, error);
    const auto large = display().make_window({{0, 0, 640, 450}, WindowKind::Normal, 0, "large"}, error);
    ASSERT_TRUE(small && large) << error;
    pixels::Surface small_surface = pattern_surface(100, 80, display().surface_memory(*small, 100, 80));
    ASSERT_NE(small_surface.pixels.provided(), nullptr);
    EXPECT_NE(address_of(small_surface), *prepared) << "a small picture took the full-screen memory";
    pixels::Surface large_surface = pattern_surface(640, 450, display().surface_memory(*large, 640, 450));
    ASSERT_NE(large_surface.pixels.provided(), nullptr);
    EXPECT_EQ(address_of(large_surface), *prepared) << "the full-screen picture did not take the memory made ready";
    display().set_visible(*large, true);
    display().present(*large, large_surface);
    settle();
    expect_picture(server(), *large, pattern_surface(640, 450));
    // Later full-screen pictures get memory of their own.
    pixels::Surface again = pattern_surface(640, 480, display().surface_memory(*large, 640, 480));
    EXPECT_NE(again.pixels.provided(), nullptr);
}

// Pages of `bytes` at `data` that are in memory.
std::size_t resident_pages(void* data, std::size_t bytes) {
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    std::vector<unsigned char> flags((bytes + page - 1) / page);
    if (mincore(data, bytes, flags.data()) != 0) return 0;
    return static_cast<std::size_t>(std::count_if(flags.begin(), flags.end(), [](unsigned char f) { return f & 1; }));
}

// A window not shown yet may be sized several times before it is drawn:
// its picture's pages come only as they are drawn. A shown window's come at once.
TEST_F(X11DisplayTest, PicturePagesAreMadeAtOnceOnlyForShownWindows) {
    std::string error;
    const auto hidden = display().make_window({{0, 0, 300, 200}, WindowKind::Normal, 0, "hidden"}, error);
    ASSERT_TRUE(hidden) << error;
    constexpr std::size_t kBytes = 300 * 200 * 4;
    auto unshown = display().surface_memory(*hidden, 300, 200);
    ASSERT_NE(unshown, nullptr);
    EXPECT_EQ(resident_pages(unshown->data(), kBytes), 0u);
    const auto shown = show_window({0, 0, 300, 200});
    auto drawn_soon = display().surface_memory(shown, 300, 200);
    ASSERT_NE(drawn_soon, nullptr);
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    EXPECT_EQ(resident_pages(drawn_soon->data(), kBytes), (kBytes + page - 1) / page);
}

// Once a window shows without it, the memory made ready at start goes back to
// the system: the process maps it no more and holds its file no more.
TEST_F(X11DisplayTest, MemoryMadeReadyAtStartIsLetGoOnceAWindowShowsWithoutIt) {
    const auto prepared = prepared_picture(server());
    ASSERT_TRUE(prepared) << "no memory for the whole screen made ready at start";
    const int files_at_start = picture_files_open();
    ASSERT_GE(files_at_start, 1);
    show_window({0, 0, 200, 100});
    EXPECT_FALSE(picture_mappings().contains(*prepared)) << "the memory made ready at start is still mapped";
    EXPECT_LT(picture_files_open(), files_at_start) << "the memory file made at start is still open";
}

TEST_F(X11DisplayTest, PictureIsTheSameWithoutSharedMemory) {
    display_.reset();
    OpenOptions options;
    options.allow_shared_memory = false;
    std::string error;
    display_ = X11Display::open(options, error);
    ASSERT_NE(display_, nullptr) << error;
    EXPECT_EQ(display().transport(), Transport::PutImage);
    EXPECT_TRUE(picture_mappings().empty()) << "picture memory made ready where it is not used";
    // Taller than one request carries, so the picture goes in several strips.
    const auto window = show_window({0, 0, 640, 480});
    EXPECT_EQ(display().surface_memory(window, 640, 480), nullptr) << "shared memory offered where it is not used";
    expect_picture(server(), window, pattern_surface(640, 480));
}

TEST(X11DisplayServer, ServerWithoutSharedMemoryGetsTheSamePicture) {
    std::string error;
    auto server = TestServer::xvfb("320x240x24", {"-extension", "MIT-SHM"}, error);
    ASSERT_NE(server, nullptr) << error;
    auto display = X11Display::open({}, error);
    ASSERT_NE(display, nullptr) << error;
    EXPECT_EQ(display->transport(), Transport::PutImage);
    const auto window = display->create_window({0, 0, 320, 240});
    display->set_visible(window, true);
    display->present(window, pattern_surface(320, 240));
    settle(*display);
    expect_picture(*server, window, pattern_surface(320, 240));
}

// The first picture needs no second put; a lost one asks the platform to
// present its surface again (it repaints nothing for it).
TEST_F(X11DisplayTest, ExposureAsksForThePictureAgain) {
    const auto window = show_window({0, 0, 200, 150});
    std::vector<display::Event> seen;
    auto exposed = wait_for(display(), [](const display::Event& e) { return e.kind == EventKind::Exposed; }, seen, 300);
    EXPECT_FALSE(exposed.has_value()) << "mapping asked for the first picture again: " << describe(seen);
    // Another client's window covers ours and goes again.
    xcb_connection_t* c = server().c();
    const xcb_window_t cover = xcb_generate_id(c);
    const std::uint32_t values[] = {0x123456, 1};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, cover, server().root(), 20, 20, 100, 100, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT,
                      values);
    xcb_map_window(c, cover);
    server().sync();
    xcb_destroy_window(c, cover);
    server().sync();
    exposed = wait_for(display(), [](const display::Event& e) { return e.kind == EventKind::Exposed; }, seen);
    ASSERT_TRUE(exposed.has_value()) << describe(seen);
    EXPECT_EQ(exposed->window, window);
    display().present(window, pattern_surface(200, 150, display().surface_memory(window, 200, 150)));
    settle();
    expect_picture(server(), window, pattern_surface(200, 150));
}

// Xft.dpi from the resource database on the root (as xrdb puts it there):
// read when the display opens; nothing where it is unset or makes no sense.
TEST_F(X11DisplayTest, TextResolutionComesFromTheResourceDatabase) {
    struct Case {
        const char* resources;
        std::optional<double> dpi;
    };
    const std::vector<Case> cases = {
        {"Xft.dpi:\t144\nXcursor.theme:\tAdwaita\n", 144.0},
        {"Xcursor.theme:\tAdwaita\n", std::nullopt},
        {"Xft.dpi:\t5\n", std::nullopt},
        {"Xft.dpi:\tlarge\n", std::nullopt},
    };
    for (const Case& c : cases) {
        xcb_change_property(server().c(), XCB_PROP_MODE_REPLACE, server().root(), XCB_ATOM_RESOURCE_MANAGER,
                            XCB_ATOM_STRING, 8, static_cast<std::uint32_t>(std::strlen(c.resources)), c.resources);
        server().sync();
        std::string error;
        auto display = X11Display::open({}, error);
        ASSERT_NE(display, nullptr) << error;
        for (const auto& monitor : display->monitors()) EXPECT_EQ(monitor.scale, c.dpi.value_or(96.0) / 96.0) << c.resources;
    }
    xcb_delete_property(server().c(), server().root(), XCB_ATOM_RESOURCE_MANAGER);
    server().sync();
}

TEST_F(X11DisplayTest, PropertiesTellWhoMadeTheWindowAndWhatItIs) {
    const auto owner = show_window({0, 0, 100, 100});
    display().set_title(owner, "Grüße 日本");
    display().set_icon(owner, {{2, 1, {0xFF112233, 0x80445566}}, {1, 1, {0xFFFFFFFF}}});
    const auto dialog = show_window({10, 10, 50, 50}, WindowKind::Dialog, owner);
    const auto popup = show_window({20, 20, 30, 30}, WindowKind::Popup);

    EXPECT_EQ(server().text_property(owner, "WM_CLASS"), std::string("velmora\0velmora\0", 16));
    EXPECT_EQ(server().cardinal_property(owner, "_NET_WM_PID"), std::vector<std::uint32_t>{std::uint32_t(getpid())});
    char host[HOST_NAME_MAX + 1] = {};
    gethostname(host, sizeof host - 1);
    EXPECT_EQ(server().text_property(owner, "WM_CLIENT_MACHINE"), host);
    EXPECT_EQ(server().text_property(owner, "_NET_WM_NAME"), "Grüße 日本");
    EXPECT_EQ(server().text_property(owner, "WM_NAME"), "Gr\xFC\xDF" "e ??");
    // A window without a title of its own is named after the program.
    display().set_title(dialog, "");
    settle();
    EXPECT_EQ(server().text_property(dialog, "_NET_WM_NAME"), "velmora");
    EXPECT_EQ(server().text_property(dialog, "WM_NAME"), "velmora");
    EXPECT_EQ(server().cardinal_property(owner, "_NET_WM_ICON"),
              (std::vector<std::uint32_t>{2, 1, 0xFF112233, 0x80445566, 1, 1, 0xFFFFFFFF}));
    // No decorations: the platform draws its own frame.
    EXPECT_EQ(server().cardinal_property(owner, "_MOTIF_WM_HINTS"), (std::vector<std::uint32_t>{2, 0, 0, 0, 0}));
    const auto protocols = server().cardinal_property(owner, "WM_PROTOCOLS");
    EXPECT_EQ(protocols, (std::vector<std::uint32_t>{server().atom("WM_DELETE_WINDOW"), server().atom("_NET_WM_PING")}));
    // Placement is the program's: user-specified position and size.
    const auto normal_hints = server().cardinal_property(owner, "WM_NORMAL_HINTS");
    ASSERT_FALSE(normal_hints.empty());
    EXPECT_EQ(normal_hints[0] & 3u, 3u);

    EXPECT_EQ(server().cardinal_property(owner, "_NET_WM_WINDOW_TYPE"),
              std::vector<std::uint32_t>{server().atom("_NET_WM_WINDOW_TYPE_NORMAL")});
    EXPECT_EQ(server().cardinal_property(dialog, "_NET_WM_WINDOW_TYPE"),
              std::vector<std::uint32_t>{server().atom("_NET_WM_WINDOW_TYPE_DIALOG")});
    EXPECT_EQ(server().cardinal_property(dialog, "WM_TRANSIENT_FOR"), std::vector<std::uint32_t>{owner});
    EXPECT_FALSE(server().override_redirect(dialog));
    EXPECT_TRUE(server().override_redirect(popup));
    EXPECT_EQ(server().cardinal_property(popup, "_NET_WM_WINDOW_TYPE"),
              std::vector<std::uint32_t>{server().atom("_NET_WM_WINDOW_TYPE_POPUP_MENU")});
}

TEST_F(X11DisplayTest, DeleteWindowMessageIsACloseRequest) {
    const auto window = show_window({0, 0, 80, 80});
    server().request_close(window);
    std::vector<display::Event> seen;
    const auto close = wait_for(display(), [](const display::Event& e) { return e.kind == EventKind::CloseRequest; },
                                seen);
    ASSERT_TRUE(close.has_value()) << describe(seen);
    EXPECT_EQ(close->window, window);
}

TEST_F(X11DisplayTest, PingIsAnsweredToTheRoot) {
    const auto window = show_window({0, 0, 80, 80});
    xcb_connection_t* c = server().c();
    const std::uint32_t watch = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, server().root(), XCB_CW_EVENT_MASK, &watch);
    xcb_client_message_event_t ping{};
    ping.response_type = XCB_CLIENT_MESSAGE;
    ping.format = 32;
    ping.window = window;
    ping.type = server().atom("WM_PROTOCOLS");
    ping.data.data32[0] = server().atom("_NET_WM_PING");
    ping.data.data32[1] = 4242;
    ping.data.data32[2] = window;
    xcb_send_event(c, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&ping));
    server().sync();
    std::vector<display::Event> seen;
    wait_for(display(), [](const display::Event&) { return false; }, seen, 200);
    bool answered = false;
    while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
        if ((event->response_type & 0x7F) == XCB_CLIENT_MESSAGE) {
            const auto* pong = reinterpret_cast<xcb_client_message_event_t*>(event);
            answered = answered || (pong->window == server().root() && pong->data.data32[1] == 4242 &&
                                    pong->data.data32[2] == window);
        }
        std::free(event);
    }
    const std::uint32_t none = 0;
    xcb_change_window_attributes(c, server().root(), XCB_CW_EVENT_MASK, &none);
    EXPECT_TRUE(answered);
}

TEST_F(X11DisplayTest, WithoutWindowManagerTheShownWindowHasTheFocusAndAClickMovesIt) {
    EXPECT_FALSE(display().capabilities().manages_window_states);
    EXPECT_FALSE(display().capabilities().keeps_minimised_windows);
    const auto first = show_window({0, 0, 100, 100});
    EXPECT_EQ(server().input_focus(), first);
    const auto second = show_window({200, 0, 100, 100});
    EXPECT_EQ(server().input_focus(), second);
    // A click on the first window gives it the focus.
    server().move_pointer(50, 50);
    server().press_button(1, true);
    server().press_button(1, false);
    std::vector<display::Event> seen;
    ASSERT_TRUE(wait_for(display(), [](const display::Event& e) { return e.kind == EventKind::ButtonUp; }, seen))
        << describe(seen);
    settle();
    EXPECT_EQ(server().input_focus(), first);
    // When the focused window goes, the one shown before it takes the keyboard.
    display().take_focus(second);
    display().destroy_window(second);
    settle();
    EXPECT_EQ(server().input_focus(), first);
    EXPECT_FALSE(display().set_fullscreen(first, true).ok);
}

}  // namespace
}  // namespace velmora::testing
