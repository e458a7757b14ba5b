// What the X11 display tells a user who asked (--verbose): the server, its
// monitors and their scale, the pixel format, how pictures reach the screen,
// and the window manager.
#include <xcb/xcb_ewmh.h>

#include <cstdlib>
#include <string>

#include "display/report.h"
#include "display/x11/x11_display.h"

namespace velmora::display::x11 {

namespace {

// Eight hex digits and the ending zero fit the buffer. The string is returned by value, so the
// c_str() taken in a report call lasts until that call is done.
std::string mask_text(const ChannelMask& channel) {
    char text[16];
    std::snprintf(text, sizeof text, "%x", channel.mask);
    return text;
}

}  // namespace

// Does nothing unless verbose() is set. The reports it calls test that again themselves, since
// they can also be called alone, as refresh_window_manager does with the last one.
void X11Display::report_found() {
    if (!verbose()) return;
    const xcb_screen_t* screen = connection_->screen();
    report("display: X11 server %s, screen %d, %dx%d pixels", connection_->name().c_str(),
           connection_->screen_number(), screen->width_in_pixels, screen->height_in_pixels);
    report_monitors();
    // The note on conversion also appears for an 8:8:8 visual of depth 32: its colours match, but
    // the fill bits must still be set in each pixel.
    report("pixel format: TrueColor visual 0x%x, depth %u, %u bits per pixel, red %s green %s blue %s%s", format_.visual,
           static_cast<unsigned>(format_.depth), format_.bits_per_pixel, mask_text(format_.red).c_str(),
           mask_text(format_.green).c_str(), mask_text(format_.blue).c_str(),
           format_.takes_surface_pixels() ? "" : " (each picture converted on its way)");
    report_frame_path();
    report_window_manager();
}

// Numbers the monitors from 1 and calls the first one primary, so it depends on the list keeping
// the primary in front, as choose_monitors does.
void X11Display::report_monitors() const {
    if (!verbose()) return;
    const auto all = monitors();
    for (std::size_t i = 0; i < all.size(); ++i) {
        const Monitor& m = all[i];
        report("monitor %zu%s: %dx%d device pixels at %d,%d, scale %.3g, work area %dx%d at %d,%d", i + 1,
               i == 0 ? " (primary)" : "", m.bounds.width, m.bounds.height, m.bounds.x, m.bounds.y, m.scale,
               m.work_area.width, m.work_area.height, m.work_area.x, m.work_area.y);
    }
}

// The order of the tests matters: the second branch means that shared memory works but pictures
// are not shared, and put_image_reason_ is read only when the transport is PutImage.
void X11Display::report_frame_path() const {
    if (!verbose()) return;
    if (shares_pictures())
        report("frames: MIT-SHM shared picture (the server reads the window's memory in place)");
    else if (transport_ == Transport::SharedMemory)
        report("frames: plain PutImage in strips, converted to the screen's pixels (a shared picture must be laid "
               "out as the program draws)");
    else
        report("frames: plain PutImage in strips (%s)", put_image_reason_.c_str());
}

void X11Display::report_window_manager() {
    if (!verbose()) return;
    if (!window_manager_) {
        report("window manager: none (the program places and focuses its windows itself)");
        return;
    }
    // Its name costs a round trip, paid only when asked for.
    std::string name = "unnamed";
    xcb_ewmh_get_utf8_strings_reply_t reply{};
    // The name is asked of the check window, which settle_window_manager sets together with
    // window_manager_. The reply's text carries a length and no ending zero, so it is copied by
    // length before the wipe frees it; without a reply the name stays "unnamed".
    if (xcb_ewmh_get_wm_name_reply(&ewmh_, xcb_ewmh_get_wm_name(&ewmh_, wm_check_window_), &reply, nullptr) != 0) {
        name.assign(reply.strings, reply.strings_len);
        xcb_ewmh_get_utf8_strings_reply_wipe(&reply);
    }
    report("window manager: %s (maximised windows ask it for the full-screen state)", name.c_str());
}

}  // namespace velmora::display::x11
