#include "display/x11/x11_display.h"

#include <xcb/randr.h>
#include <xcb/shm.h>
#include <xcb/xinerama.h>
#include <xcb/render.h>
#define explicit explicit_  // xkb.h names a struct member after a C++ keyword
#include <xcb/xkb.h>
#undef explicit
#include <xkbcommon/xkbcommon-x11.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "display/x11/x11_arrow_cursor.h"
#include "display/x11/x11_desktop_resources.h"
#include "display/x11/x11_image_put.h"
#include "display/x11/x11_monitors.h"

namespace velmora::display::x11 {

namespace {

xcb_intern_atom_cookie_t intern(xcb_connection_t* c, const char* name) {
    return xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
}

xcb_atom_t atom_reply(xcb_connection_t* c, xcb_intern_atom_cookie_t cookie) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(c, cookie, nullptr);
    const xcb_atom_t atom = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return atom;
}

}  // namespace

std::unique_ptr<X11Display> X11Display::open(const OpenOptions& options, std::string& error) {
    auto connection = Connection::open(options.display_name, options.retry, error);
    if (!connection) return nullptr;
    std::unique_ptr<X11Display> display(new X11Display(std::move(connection)));
    if (!display->start(options, error)) {
        error = "cannot use display " + display->connection_->name() + ": " + error;
        return nullptr;
    }
    return display;
}

X11Display::X11Display(std::unique_ptr<Connection> connection) : connection_(std::move(connection)) {
    segment_link_->connection = connection_->get();
}

// Every request that needs an answer is sent before the first answer is
// awaited: the extensions and atoms in one round, then what depends on them
// (RandR monitors, XKB, the window manager's presence) in the next.
bool X11Display::start(const OpenOptions& options, std::string& error) {
    xcb_connection_t* c = connection_->get();
    const xcb_screen_t* screen = connection_->screen();
    if (screen == nullptr) {
        error = "the server has no screen " + std::to_string(connection_->screen_number());
        return false;
    }
    const auto chosen = choose_pixel_format(xcb_get_setup(c), screen, error);
    if (!chosen) return false;
    format_ = *chosen;

    xcb_prefetch_extension_data(c, &xcb_shm_id);
    xcb_prefetch_extension_data(c, &xcb_randr_id);
    xcb_prefetch_extension_data(c, &xcb_xinerama_id);
    xcb_prefetch_extension_data(c, &xcb_xkb_id);
    xcb_intern_atom_cookie_t* ewmh_cookies = xcb_ewmh_init_atoms(c, &ewmh_);
    const auto delete_cookie = intern(c, "WM_DELETE_WINDOW");
    const auto motif_cookie = intern(c, "_MOTIF_WM_HINTS");
    const auto change_state_cookie = intern(c, "WM_CHANGE_STATE");
    const auto wm_state_cookie = intern(c, "WM_STATE");
    const auto resources_cookie = ask_desktop_resources(c, screen->root);
    // The cursor library asks for RENDER when the first window is shown; asked now, that costs no round of its own.
    xcb_prefetch_extension_data(c, &xcb_render_id);
    // Last: it waits for its extension's answer itself, so everything above goes out first.
    xcb_prefetch_maximum_request_length(c);

    const xcb_query_extension_reply_t* shm = xcb_get_extension_data(c, &xcb_shm_id);
    const xcb_query_extension_reply_t* randr = xcb_get_extension_data(c, &xcb_randr_id);
    const xcb_query_extension_reply_t* xinerama = xcb_get_extension_data(c, &xcb_xinerama_id);
    extensions_.xinerama = xinerama != nullptr && xinerama->present;
    const xcb_query_extension_reply_t* xkb = xcb_get_extension_data(c, &xcb_xkb_id);
    ewmh_ready_ = xcb_ewmh_init_atoms_replies(&ewmh_, ewmh_cookies, nullptr) != 0;
    wm_delete_window_ = atom_reply(c, delete_cookie);
    motif_wm_hints_ = atom_reply(c, motif_cookie);
    wm_change_state_ = atom_reply(c, change_state_cookie);
    wm_state_ = atom_reply(c, wm_state_cookie);
    if (xkb == nullptr || !xkb->present) {
        error = "the X server has no keyboard extension (XKB)";
        return false;
    }

    // The second round.
    xcb_shm_query_version_cookie_t shm_version{};
    const bool shm_present = options.allow_shared_memory && shm != nullptr && shm->present;
    if (!options.allow_shared_memory) put_image_reason_ = "shared memory switched off";
    if (shm_present) shm_version = xcb_shm_query_version(c);
    xcb_randr_query_version_cookie_t randr_version{};
    xcb_randr_get_monitors_cookie_t monitors_cookie{};
    const bool randr_present = randr != nullptr && randr->present;
    if (randr_present) {
        randr_version = xcb_randr_query_version(c, 1, 5);
        monitors_cookie = request_monitors(c, screen->root);
        xcb_randr_select_input(c, screen->root,
                               XCB_RANDR_NOTIFY_MASK_SCREEN_CHANGE | XCB_RANDR_NOTIFY_MASK_CRTC_CHANGE |
                                   XCB_RANDR_NOTIFY_MASK_OUTPUT_CHANGE);
    }
    // Without RandR, Xinerama may tell the monitors.
    xcb_xinerama_query_screens_cookie_t screens_cookie{};
    if (!randr_present && extensions_.xinerama) screens_cookie = xcb_xinerama_query_screens(c);
    const auto xkb_use = xcb_xkb_use_extension(c, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION);
    const auto device = xcb_xkb_get_device_info(c, XCB_XKB_ID_USE_CORE_KBD, 0, 0, 0, 0, 0, 0);
    // Held keys repeat as presses alone, not as release-and-press pairs.
    const auto repeat = xcb_xkb_per_client_flags(c, XCB_XKB_ID_USE_CORE_KBD, XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT,
                                                 XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT, 0, 0, 0);
    xcb_discard_reply(c, repeat.sequence);
    constexpr std::uint16_t kXkbEvents =
        XCB_XKB_EVENT_TYPE_NEW_KEYBOARD_NOTIFY | XCB_XKB_EVENT_TYPE_MAP_NOTIFY | XCB_XKB_EVENT_TYPE_STATE_NOTIFY;
    constexpr std::uint16_t kMapParts =
        XCB_XKB_MAP_PART_KEY_TYPES | XCB_XKB_MAP_PART_KEY_SYMS | XCB_XKB_MAP_PART_MODIFIER_MAP |
        XCB_XKB_MAP_PART_EXPLICIT_COMPONENTS | XCB_XKB_MAP_PART_KEY_ACTIONS | XCB_XKB_MAP_PART_VIRTUAL_MODS |
        XCB_XKB_MAP_PART_VIRTUAL_MOD_MAP;
    xcb_xkb_select_events(c, XCB_XKB_ID_USE_CORE_KBD, kXkbEvents, 0, kXkbEvents, kMapParts, kMapParts, nullptr);
    // The root's focus changes tell when the focused window of another
    // program went and the keyboard fell back to the root.
    // Windows shown and withdrawn on the root may be panels, whose struts
    // make the work area where the manager publishes none.
    const std::uint32_t root_events =
        XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_FOCUS_CHANGE | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, screen->root, XCB_CW_EVENT_MASK, &root_events);
    xcb_get_property_cookie_t wm_check{};
    xcb_get_property_cookie_t work_area{};
    xcb_get_property_cookie_t current_desktop{};
    if (ewmh_ready_) {
        wm_check = xcb_ewmh_get_supporting_wm_check(&ewmh_, screen->root);
        work_area = xcb_ewmh_get_workarea(&ewmh_, connection_->screen_number());
        current_desktop = xcb_ewmh_get_current_desktop(&ewmh_, connection_->screen_number());
    }

    const DesktopResources resources = read_desktop_resources(c, resources_cookie);
    scale_ = resources.dpi.value_or(96.0) / 96.0;
    cursor_request_ = cursor_request(resources.cursor_theme, resources.cursor_size, scale_);
    if (shm_present) {
        xcb_shm_query_version_reply_t* version = xcb_shm_query_version_reply(c, shm_version, nullptr);
        // Segments are passed as file descriptors, which needs MIT-SHM 1.2.
        if (version != nullptr && (version->major_version > 1 || version->minor_version >= 2)) {
            transport_ = Transport::SharedMemory;
            extensions_.shm_first_event = shm->first_event;
            extensions_.shm_first_error = shm->first_error;
            extensions_.shm_major = shm->major_opcode;
        } else {
            put_image_reason_ = "the server's MIT-SHM is older than 1.2 and cannot take a memory file";
        }
        std::free(version);
    }
    if (randr_present) {
        xcb_randr_query_version_reply_t* version = xcb_randr_query_version_reply(c, randr_version, nullptr);
        extensions_.randr_monitors = version != nullptr && (version->major_version > 1 || version->minor_version >= 5);
        extensions_.randr_first_event = randr->first_event;
        std::free(version);
    }
    std::vector<Monitor> randr_monitors;
    if (randr_present && extensions_.randr_monitors) randr_monitors = read_randr_monitors(c, monitors_cookie);
    else if (randr_present) xcb_discard_reply(c, monitors_cookie.sequence);
    std::vector<ScreenRect> xinerama_screens;
    // A RandR older than 1.5 has no monitors: Xinerama is asked only then, so such servers alone pay a round.
    if (randr_present && !extensions_.randr_monitors && extensions_.xinerama)
        screens_cookie = xcb_xinerama_query_screens(c);
    if (extensions_.xinerama && screens_cookie.sequence != 0)
        xinerama_screens = read_xinerama_screens(c, screens_cookie);
    layout_ = choose_monitors(randr_monitors, xinerama_screens,
                              ScreenRect{0, 0, screen->width_in_pixels, screen->height_in_pixels});

    xcb_xkb_use_extension_reply_t* used = xcb_xkb_use_extension_reply(c, xkb_use, nullptr);
    const bool xkb_supported = used != nullptr && used->supported;
    std::free(used);
    xcb_xkb_get_device_info_reply_t* info = xcb_xkb_get_device_info_reply(c, device, nullptr);
    const std::int32_t device_id = info != nullptr ? info->deviceID : -1;
    std::free(info);
    std::optional<ScreenRect> area;
    xcb_window_t check = XCB_NONE;
    std::optional<xcb_get_property_cookie_t> self_check;
    if (ewmh_ready_) {
        if (xcb_ewmh_get_supporting_wm_check_reply(&ewmh_, wm_check, &check, nullptr) == 0) check = XCB_NONE;
        area = read_work_area(&ewmh_, work_area, current_desktop);
        // A window manager that died leaves its window named on the root:
        // whether the window still names itself is asked now and answered
        // along with the keyboard's questions, in no round of its own.
        if (check != XCB_NONE) self_check = ask_window_manager_check(check);
    }
    if (!xkb_supported || device_id < 0) {
        error = "the X server's keyboard extension does not answer";
        return false;
    }
    keyboard_ = Keyboard::create(c, device_id, error);
    if (!keyboard_) return false;
    keyboard_->set_first_event(xkb->first_event);
    if (self_check) settle_window_manager(check, *self_check);
    // A work area left on the root by a window manager that has gone means nothing.
    if (window_manager_) desktop_work_area_ = area;
    panels_make_work_area_ = window_manager_ && !area;
    panels_unread_ = panels_make_work_area_;
    monitors_ = monitors_with_work_area();

    if (format_.needs_colormap) {
        colormap_ = xcb_generate_id(c);
        xcb_create_colormap(c, XCB_COLORMAP_ALLOC_NONE, colormap_, screen->root, format_.visual);
    }
    if (connection_->broken()) {
        error = connection_->broken_reason();
        return false;
    }
    prepare_full_screen_picture();
    report_found();
    return true;
}

// Of all that comes before the first frame, making a full-screen picture's
// memory ready costs the most (a fault for every page). Done now, it overlaps
// what the program starts meanwhile (its font configuration loads on a
// thread), instead of following it. It is sized for the monitor at the
// screen's origin, where a window starts unless placed elsewhere. The first
// window whose picture fills most of it takes it; once a window is shown
// without it, it is let go.
void X11Display::prepare_full_screen_picture() {
    if (!shares_pictures() || layout_.empty()) return;
    const auto at_origin = std::find_if(layout_.begin(), layout_.end(), [](const Monitor& monitor) {
        const ScreenRect& r = monitor.bounds;
        return r.x <= 0 && r.y <= 0 && r.x + r.width > 0 && r.y + r.height > 0;
    });
    const ScreenRect& bounds = (at_origin != layout_.end() ? *at_origin : layout_.front()).bounds;
    const std::size_t pixels =
        static_cast<std::size_t>(std::max(bounds.width, 0)) * static_cast<std::size_t>(std::max(bounds.height, 0));
    std::string ignored;  // without it the first picture is made when needed, as any other
    prepared_picture_ = MemoryFile::make("velmora-window", pixels * sizeof(std::uint32_t), Prefault::PopulateAndTouch, ignored);
}

X11Display::~X11Display() {
    xcb_connection_t* c = connection_->get();
    for (auto& [id, record] : windows_) xcb_destroy_window(c, id);
    // Segments still held by surfaces went with the connection on the server's side.
    segment_link_->connection = nullptr;
    windows_.clear();
    for (xcb_generic_event_t* event : held_events_) std::free(event);
    if (gc_ != 0) xcb_free_gc(c, gc_);
    if (arrow_cursor_ && *arrow_cursor_ != XCB_CURSOR_NONE) xcb_free_cursor(c, *arrow_cursor_);
    if (colormap_ != 0) xcb_free_colormap(c, colormap_);
    if (ewmh_ready_) xcb_ewmh_connection_wipe(&ewmh_);
    xcb_flush(c);
}

X11Display::WindowRecord* X11Display::find(NativeWindow window) {
    const auto found = windows_.find(window);
    return found == windows_.end() ? nullptr : &found->second;
}

NativeWindow X11Display::create_window(const ScreenRect& rect) {
    std::string ignored;
    return make_window(WindowRequest{rect}, ignored).value_or(0);
}

std::optional<NativeWindow> X11Display::make_window(const WindowRequest& request, std::string& error) {
    xcb_connection_t* c = connection_->get();
    const xcb_screen_t* screen = connection_->screen();
    if (connection_->broken()) {
        error = connection_->broken_reason();
        return std::nullopt;
    }
    const xcb_window_t id = xcb_generate_id(c);
    // No background: the server leaves the window alone and the picture fills it.
    std::uint32_t values[5];
    std::uint32_t mask = XCB_CW_BACK_PIXMAP | XCB_CW_BORDER_PIXEL;
    int n = 0;
    values[n++] = XCB_BACK_PIXMAP_NONE;
    values[n++] = 0;
    if (request.kind == WindowKind::Popup) {
        mask |= XCB_CW_OVERRIDE_REDIRECT;
        values[n++] = 1;
    }
    mask |= XCB_CW_EVENT_MASK;
    values[n++] = XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_KEY_RELEASE |
                  XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_POINTER_MOTION |
                  XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    // The window manager's WM_STATE tells when it minimised or restored the window.
    if (request.kind != WindowKind::Popup) values[n - 1] |= XCB_EVENT_MASK_PROPERTY_CHANGE;
    if (colormap_ != 0) {
        mask |= XCB_CW_COLORMAP;
        values[n++] = colormap_;
    }
    const ScreenRect& r = request.rect;
    const auto cookie = xcb_create_window_checked(
        c, format_.depth, id, screen->root, static_cast<std::int16_t>(r.x), static_cast<std::int16_t>(r.y),
        static_cast<std::uint16_t>(std::max(r.width, 1)), static_cast<std::uint16_t>(std::max(r.height, 1)), 0,
        XCB_WINDOW_CLASS_INPUT_OUTPUT, format_.visual, mask, values);
    // Properties go out with the creation, and one answer confirms them all.
    set_window_properties(id, request);
    if (xcb_generic_error_t* failure = xcb_request_check(c, cookie)) {
        error = "the X server refused to create a window (error " + std::to_string(failure->error_code) + ")";
        std::free(failure);
        return std::nullopt;
    }
    if (gc_ == 0) {
        gc_ = xcb_generate_id(c);
        const std::uint32_t no_exposures = 0;
        xcb_create_gc(c, gc_, id, XCB_GC_GRAPHICS_EXPOSURES, &no_exposures);
    }
    WindowRecord record;
    record.rect = r;
    record.actual = r;
    record.parent = screen->root;
    record.kind = request.kind;
    record.asked = r;  // as set_window_properties wrote it in the hints
    record.hints_fixed = request.kind != WindowKind::Popup;
    windows_.emplace(id, std::move(record));
    return id;
}

void X11Display::destroy_window(NativeWindow window) {
    WindowRecord* record = find(window);
    if (record == nullptr) return;
    const bool was_shown = record->mapped;
    xcb_destroy_window(connection_->get(), window);
    windows_.erase(window);
    std::erase(shown_, window);
    if (was_shown) focus_latest_shown();
    xcb_flush(connection_->get());
}

void X11Display::set_geometry(NativeWindow window, const ScreenRect& rect) {
    WindowRecord* record = find(window);
    if (record == nullptr) return;
    if (rect.width != record->asked.width || rect.height != record->asked.height) record->size_asked_again = false;
    const HintsAsked asked = rect == record->asked ? HintsAsked::Same : HintsAsked::Changed;
    record->asked = rect;
    refresh_size_hints(window, *record, asked);
    configure(window, *record, rect);
    record->rect = rect;
    xcb_flush(connection_->get());
}

void X11Display::configure(xcb_window_t window, WindowRecord& record, const ScreenRect& rect) {
    const std::uint32_t values[] = {static_cast<std::uint32_t>(rect.x), static_cast<std::uint32_t>(rect.y),
                                    static_cast<std::uint32_t>(std::max(rect.width, 1)),
                                    static_cast<std::uint32_t>(std::max(rect.height, 1))};
    record.last_request = xcb_configure_window(connection_->get(), window,
                                               XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                                                   XCB_CONFIG_WINDOW_HEIGHT,
                                               values)
                              .sequence;
}

void X11Display::set_visible(NativeWindow window, bool visible) {
    WindowRecord* record = find(window);
    if (record == nullptr || (record->mapped == visible && !(visible && record->iconic))) return;
    xcb_connection_t* c = connection_->get();
    const bool was_iconic = record->iconic;
    record->mapped = visible;
    record->iconic = false;
    record->asked_iconic.reset();
    if (visible && was_iconic) record->asked_iconic = false;
    std::erase(shown_, window);
    if (visible) {
        prepared_picture_.reset();
        // Mapping an iconified window asks the window manager to give it back.
        xcb_map_window(c, window);
        const std::uint32_t stack_above = XCB_STACK_MODE_ABOVE;
        record->last_request = xcb_configure_window(c, window, XCB_CONFIG_WINDOW_STACK_MODE, &stack_above).sequence;
        record->fullscreen_asked_again = false;
        record->managed = false;
        shown_.push_back(window);
        if (!record->has_cursor) awaiting_cursor_.push_back(window);
        if (!window_manager_ && record->kind != WindowKind::Popup) take_focus(window);
    } else {
        if (was_iconic) withdraw(window);
        else xcb_unmap_window(c, window);
        focus_latest_shown();
    }
    xcb_flush(c);
}

// Unmapped, and told to the manager by a synthetic unmap notice as well
// (ICCCM 4.1.4), which is how it hears of an icon's withdrawal: an icon is no
// mapped window.
void X11Display::withdraw(xcb_window_t window) {
    xcb_connection_t* c = connection_->get();
    xcb_unmap_window(c, window);
    xcb_unmap_notify_event_t notice{};
    notice.response_type = XCB_UNMAP_NOTIFY;
    notice.event = connection_->screen()->root;
    notice.window = window;
    xcb_send_event(c, 0, notice.event, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&notice));
}

// Shown windows get the arrow when the program next waits for input: the
// cursor library reads the theme's file and waits for the server's answers,
// which the first frame need not wait for.
bool X11Display::give_awaited_cursors() {
    if (awaiting_cursor_.empty()) return false;
    xcb_connection_t* c = connection_->get();
    if (!arrow_cursor_) arrow_cursor_ = load_arrow_cursor(c, connection_->screen(), cursor_request_);
    for (NativeWindow window : awaiting_cursor_) {
        WindowRecord* record = find(window);
        if (record == nullptr || record->has_cursor) continue;
        record->has_cursor = true;
        if (*arrow_cursor_ != XCB_CURSOR_NONE) xcb_change_window_attributes(c, window, XCB_CW_CURSOR, &*arrow_cursor_);
    }
    awaiting_cursor_.clear();
    xcb_flush(c);
    return true;
}

// Without a window manager nobody passes the keyboard on when the focused
// window goes: hand it to the window shown most recently, as the platform's
// own activation does.
void X11Display::focus_latest_shown() {
    if (window_manager_) return;
    for (auto it = shown_.rbegin(); it != shown_.rend(); ++it) {
        if (WindowRecord* record = find(*it); record != nullptr && record->kind != WindowKind::Popup) {
            take_focus(*it);
            return;
        }
    }
}

void X11Display::take_focus(NativeWindow window) {
    WindowRecord* record = find(window);
    if (record == nullptr || !record->mapped) return;
    // When the window goes the focus follows the pointer, so other programs still get keys.
    xcb_set_input_focus(connection_->get(), XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
}

// Shared memory is used where the server reads the surface's own pixel
// layout; anywhere else the surface keeps its own memory and present()
// converts strip by strip.
std::unique_ptr<pixels::PixelMemory> X11Display::surface_memory(NativeWindow window, int width, int height) {
    const WindowRecord* record = find(window);
    if (!shares_pictures() || record == nullptr || connection_->broken() || width <= 0 || height <= 0) return nullptr;
    const std::size_t needed = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * sizeof(std::uint32_t);
    if (prepared_picture_ && needed <= prepared_picture_->size() && needed * 2 > prepared_picture_->size()) {
        MemoryFile prepared = std::move(*prepared_picture_);
        prepared_picture_.reset();
        return SharedPixels::attach(segment_link_, std::move(prepared));
    }
    // A window not shown yet may be sized several times before it is first
    // drawn: its pages come as they are drawn, and a size never drawn costs none.
    std::string why;
    auto shared =
        SharedPixels::create(segment_link_, width, height, record->mapped ? Prefault::Populate : Prefault::None, why);
    if (!shared)
        report("frames: no shared memory for a %dx%d picture (%s); this one goes by plain PutImage", width, height,
               why.c_str());
    return shared;
}

void X11Display::present(NativeWindow window, const pixels::Surface& surface) {
    WindowRecord* record = find(window);
    if (record == nullptr || connection_->broken() || surface.width <= 0 || surface.height <= 0) return;
    if (surface.pixels.size() < static_cast<std::size_t>(surface.width) * static_cast<std::size_t>(surface.height))
        return;
    xcb_connection_t* c = connection_->get();
    const int width = std::min(surface.width, std::max(record->rect.width, 1));
    const int height = std::min(surface.height, std::max(record->rect.height, 1));
    const auto* shared = dynamic_cast<const SharedPixels*>(surface.pixels.provided());
    if (transport_ == Transport::SharedMemory && shared != nullptr && shared->link() == segment_link_.get()) {
        // The surface is the segment: the server reads it in place, and is
        // waited for, so that nothing draws into what it is still reading.
        const auto cookie = xcb_shm_put_image(
            c, window, gc_, static_cast<std::uint16_t>(surface.width), static_cast<std::uint16_t>(surface.height), 0, 0,
            static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(height), 0, 0, format_.depth,
            XCB_IMAGE_FORMAT_Z_PIXMAP, 1, shared->segment(), 0);
        record->picture_put_sequence = cookie.sequence;
        wait_until_read(shared->segment());
    } else {
        record->picture_put_sequence =
            put_in_strips(c, window, gc_, format_, surface.pixels.data(), surface.width, width, height);
    }
    xcb_flush(c);
}

std::uint64_t X11Display::now_ms() const {
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - clock_start_).count());
}

bool X11Display::pointer_state(int& x, int& y, bool& left_down) {
    xcb_connection_t* c = connection_->get();
    xcb_query_pointer_reply_t* reply =
        xcb_query_pointer_reply(c, xcb_query_pointer(c, connection_->screen()->root), nullptr);
    if (reply == nullptr) return false;
    x = reply->root_x;
    y = reply->root_y;
    left_down = (reply->mask & XCB_KEY_BUT_MASK_BUTTON_1) != 0;
    std::free(reply);
    return true;
}

Result X11Display::grab_pointer(NativeWindow window) {
    if (find(window) == nullptr) return Result::failure("no such window");
    xcb_connection_t* c = connection_->get();
    const auto cookie = xcb_grab_pointer(
        c, 0, window,
        XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_POINTER_MOTION,
        XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC, XCB_NONE, XCB_NONE, XCB_CURRENT_TIME);
    xcb_grab_pointer_reply_t* reply = xcb_grab_pointer_reply(c, cookie, nullptr);
    const int status = reply != nullptr ? reply->status : -1;
    std::free(reply);
    if (status == XCB_GRAB_STATUS_SUCCESS) return Result::success();
    return Result::failure(status == XCB_GRAB_STATUS_ALREADY_GRABBED ? "another client holds the pointer"
                                                                     : "the pointer cannot be grabbed now");
}

void X11Display::release_pointer() {
    xcb_ungrab_pointer(connection_->get(), XCB_CURRENT_TIME);
    xcb_flush(connection_->get());
}

}  // namespace velmora::display::x11
