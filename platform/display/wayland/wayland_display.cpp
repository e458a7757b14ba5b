#include "display/wayland/wayland_display.h"

#include <poll.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <wayland-client.h>
#include <wayland/fractional-scale-v1-client.h>
#include <wayland/viewporter-client.h>
#include <wayland/xdg-decoration-unstable-v1-client.h>
#include <wayland/xdg-output-unstable-v1-client.h>
#include <wayland/xdg-shell-client.h>
#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <numeric>

#include "display/keymap.h"
#include "display/report.h"
#include "display/wayland/wayland_listeners.h"

namespace velmora::display::wayland {

namespace {

// Linux input button codes (linux/input-event-codes.h).
constexpr std::uint32_t kButtonLeft = 0x110;
constexpr std::uint32_t kButtonRight = 0x111;
constexpr std::uint32_t kButtonMiddle = 0x112;

// Returns a connected descriptor that the caller owns, or -1 with the reason in error and nothing
// left open.
int connect_socket(const std::string& path, std::string& error) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path must also hold the closing zero, hence >=: with the 108 bytes it has on Linux, the
    // longest path is 107.
    if (path.size() >= sizeof address.sun_path) {
        error = "the Wayland socket path " + path + " is too long";
        return -1;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0 || connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        error = "cannot connect to the Wayland compositor at " + path + ": " + std::strerror(errno);
        if (fd >= 0) close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

double WaylandDisplay::Output::scale() const {
    // The mode against the logical size is the scale the compositor really
    // applies; wl_output.scale is only the whole number above it.
    if (logical_width > 0 && mode_width > 0) {
        // 2560 device pixels over a logical width of 1707 give about 1.4997; times 120 that is
        // about 179.96, which rounds to 180, so the answer is exactly 1.5.
        const double ratio = static_cast<double>(mode_width) / logical_width;
        // Scales come in 1/120ths (fractional-scale-v1); a logical size is rounded.
        return std::round(ratio * 120.0) / 120.0;
    }
    // Used while the mode or the logical size is not known, as when the compositor offers no
    // xdg-output.
    return integer_scale;
}

// A window without a title of its own (the borderless main window) is named
// after the program, so that task bars and window switchers show it.
std::string WaylandDisplay::shown_title(const std::string& title) { return title.empty() ? "velmora" : title; }

std::unique_ptr<WaylandDisplay> WaylandDisplay::open(const std::string& socket_path, std::string& error) {
    const int fd = connect_socket(socket_path, error);
    if (fd < 0) return nullptr;
    std::unique_ptr<WaylandDisplay> display(new WaylandDisplay());
    // A start that fails part way needs no clean-up here: the destructor tests the pointers and
    // lets go of what was already made.
    if (!display->start(fd, socket_path, error)) return nullptr;
    return display;
}

bool WaylandDisplay::start(int fd, const std::string& socket_path, std::string& error) {
    display_ = wl_display_connect_to_fd(fd);
    if (display_ == nullptr) {
        // The library closes the socket itself when it fails.
        error = "cannot speak Wayland to " + socket_path;
        return false;
    }
    registry_ = wl_display_get_registry(display_);
    wl_registry_add_listener(registry_, &kRegistryListener, this);
    // The globals, then what the bound ones say first (outputs' modes and
    // logical sizes, the seat's capabilities). A compositor that took the
    // connection and does not answer is given up on in time for another
    // display to be tried.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kStartAnswerSeconds);
    for (int round = 0; round < 2; ++round) {
        switch (roundtrip_before(deadline)) {
        case Answer::Given: continue;
        case Answer::Closed:
            error = "the Wayland compositor at " + socket_path + " closed the connection at start";
            return false;
        case Answer::None:
            error = "the Wayland compositor at " + socket_path + " accepted the connection but did not answer within " +
                    std::to_string(kStartAnswerSeconds) + " seconds";
            return false;
        }
    }
    if (compositor_ == nullptr || shm_ == nullptr || wm_base_ == nullptr) {
        error = std::string("the Wayland compositor at ") + socket_path + " lacks " +
                (compositor_ == nullptr ? "wl_compositor" : shm_ == nullptr ? "wl_shm" : "xdg_wm_base (xdg-shell)");
        return false;
    }
    if (outputs_.empty()) {
        error = "the Wayland compositor at " + socket_path + " has no output";
        return false;
    }
    // Every compositor must offer both, but one that does not would take
    // no picture of ours.
    if (!shm_has_xrgb_ && !shm_has_argb_) {
        error = "the Wayland compositor at " + socket_path + " offers neither XRGB8888 nor ARGB8888 shared-memory buffers";
        return false;
    }
    started_ = true;
    prepare_full_screen_picture();
    report("display: Wayland compositor at %s", socket_path.c_str());
    report_found();
    return true;
}

void WaylandDisplay::report_found() const {
    int index = 1;
    for (const auto& o : outputs_) {
        report("monitor %d%s: %dx%d device pixels at %d,%d, scale %g (%s; wl_output.scale %d)", index,
               index == 1 ? " (primary)" : "", o->mode_width, o->mode_height, device_size(o->logical_x, o->scale()),
               device_size(o->logical_y, o->scale()), o->scale(), o->name_text.c_str(), o->integer_scale);
        ++index;
    }
    report("frames: drawn in place in wl_shm XRGB8888 buffers in device pixels, only the changed parts damaged, "
           "paced by frame callbacks; %s for fractional scales",
           viewporter_ != nullptr ? "wp_viewporter" : "no wp_viewporter (blurred)");
    report("scale: each output's mode over its logical size%s",
           fractional_manager_ != nullptr ? ", and for each window the scale the compositor prefers for it "
                                            "(fractional-scale-v1)"
                                          : "");
}

WaylandDisplay::~WaylandDisplay() {
    // Popups go before the windows they are placed against.
    for (auto& [id, w] : windows_) destroy_popups_of(id);
    windows_.clear();
    cursor_.reset();
    // Every object bound or made is the client's memory until destroyed:
    // disconnecting frees the connection, not them.
    for (auto& o : outputs_) {
        if (o->xdg_output != nullptr) zxdg_output_v1_destroy(o->xdg_output);
        if (o->output != nullptr) wl_output_release(o->output);
    }
    outputs_.clear();
    if (keyboard_ != nullptr) wl_keyboard_release(keyboard_);
    if (pointer_ != nullptr) wl_pointer_release(pointer_);
    if (seat_ != nullptr) wl_seat_release(seat_);
    if (fractional_manager_ != nullptr) wp_fractional_scale_manager_v1_destroy(fractional_manager_);
    if (output_manager_ != nullptr) zxdg_output_manager_v1_destroy(output_manager_);
    if (viewporter_ != nullptr) wp_viewporter_destroy(viewporter_);
    if (decoration_manager_ != nullptr) zxdg_decoration_manager_v1_destroy(decoration_manager_);
    if (wm_base_ != nullptr) xdg_wm_base_destroy(wm_base_);
    if (shm_ != nullptr) wl_shm_destroy(shm_);
    if (compositor_ != nullptr) wl_compositor_destroy(compositor_);
    if (registry_ != nullptr) wl_registry_destroy(registry_);
    if (xkb_state_ != nullptr) xkb_state_unref(xkb_state_);
    if (keymap_ != nullptr) xkb_keymap_unref(keymap_);
    if (xkb_context_ != nullptr) xkb_context_unref(xkb_context_);
    if (display_ != nullptr) wl_display_disconnect(display_);
}

void WaylandDisplay::add_global(wl_registry* registry, std::uint32_t name, const char* interface,
                                std::uint32_t version) {
    const std::string_view which(interface);
    auto bind = [&](const wl_interface* type, std::uint32_t wanted) {
        return wl_registry_bind(registry, name, type, std::min(version, wanted));
    };
    if (which == wl_compositor_interface.name) {
        compositor_ = static_cast<wl_compositor*>(bind(&wl_compositor_interface, 4));
    } else if (which == wl_shm_interface.name) {
        shm_ = static_cast<wl_shm*>(bind(&wl_shm_interface, 1));
        wl_shm_add_listener(shm_, &kShmListener, this);
    } else if (which == xdg_wm_base_interface.name) {
        // Version 3 lets a shown popup be placed anew.
        wm_base_version_ = std::min(version, 3u);
        wm_base_ = static_cast<xdg_wm_base*>(bind(&xdg_wm_base_interface, 3));
        xdg_wm_base_add_listener(wm_base_, &kWmBaseListener, this);
    } else if (which == zxdg_decoration_manager_v1_interface.name) {
        decoration_manager_ =
            static_cast<zxdg_decoration_manager_v1*>(bind(&zxdg_decoration_manager_v1_interface, 1));
    } else if (which == wp_viewporter_interface.name) {
        viewporter_ = static_cast<wp_viewporter*>(bind(&wp_viewporter_interface, 1));
    } else if (which == wp_fractional_scale_manager_v1_interface.name) {
        fractional_manager_ =
            static_cast<wp_fractional_scale_manager_v1*>(bind(&wp_fractional_scale_manager_v1_interface, 1));
    } else if (which == zxdg_output_manager_v1_interface.name) {
        output_manager_ = static_cast<zxdg_output_manager_v1*>(bind(&zxdg_output_manager_v1_interface, 3));
        for (auto& o : outputs_)
            if (o->xdg_output == nullptr) {
                o->xdg_output = zxdg_output_manager_v1_get_xdg_output(output_manager_, o->output);
                zxdg_output_v1_add_listener(o->xdg_output, &kXdgOutputListener, o.get());
            }
    } else if (which == wl_seat_interface.name && seat_ == nullptr) {
        seat_ = static_cast<wl_seat*>(bind(&wl_seat_interface, 5));
        seat_name_ = name;
        wl_seat_add_listener(seat_, &kSeatListener, this);
    } else if (which == wl_output_interface.name) {
        auto output = std::make_unique<Output>();
        output->owner = this;
        output->name = name;
        output->output = static_cast<wl_output*>(bind(&wl_output_interface, 4));
        wl_output_add_listener(output->output, &kOutputListener, output.get());
        if (output_manager_ != nullptr) {
            output->xdg_output = zxdg_output_manager_v1_get_xdg_output(output_manager_, output->output);
            zxdg_output_v1_add_listener(output->xdg_output, &kXdgOutputListener, output.get());
        }
        outputs_.push_back(std::move(output));
    }
}

void WaylandDisplay::shm_format(std::uint32_t format) {
    if (format == WL_SHM_FORMAT_XRGB8888) shm_has_xrgb_ = true;
    if (format == WL_SHM_FORMAT_ARGB8888) shm_has_argb_ = true;
}

void WaylandDisplay::remove_global(std::uint32_t name) {
    const auto it = std::find_if(outputs_.begin(), outputs_.end(), [&](const auto& o) { return o->name == name; });
    if (it != outputs_.end()) {
        for (auto& [id, w] : windows_) std::erase(w->entered, it->get());
        if ((*it)->xdg_output != nullptr) zxdg_output_v1_destroy((*it)->xdg_output);
        wl_output_release((*it)->output);
        outputs_.erase(it);
        report("monitor removed; %zu left", outputs_.size());
        push({.kind = EventKind::MonitorsChanged});
        for (auto& [id, w] : windows_) commit_at_new_scale(*w);
        return;
    }
    if (name == seat_name_ && seat_ != nullptr) {
        seat_capabilities(0);
        wl_seat_release(seat_);
        seat_ = nullptr;
    }
}

void WaylandDisplay::output_changed(Output& output) {
    // xdg-output 3 ends its changes with wl_output.done; a mode without a
    // logical size yet is not complete.
    if (output_manager_ != nullptr && output.logical_width == 0) return;
    if (!started_) return;
    report("monitor %s: %dx%d device pixels, scale %g", output.name_text.c_str(), output.mode_width,
           output.mode_height, output.scale());
    push({.kind = EventKind::MonitorsChanged});
    // What the platform does not draw again is still shown at the new scale.
    for (auto& [id, w] : windows_)
        if (output_of(*w) == &output) commit_at_new_scale(*w);
}

std::vector<Monitor> WaylandDisplay::monitors() const {
    std::vector<Monitor> list;
    for (const auto& o : outputs_) {
        // A surface's preferred scale is its own, and may be provisional (KWin
        // first says 1): the monitors' scales are what the outputs say.
        const double scale = o->scale();
        Monitor m;
        m.bounds = {device_size(o->logical_x, scale), device_size(o->logical_y, scale), o->mode_width,
                    o->mode_height};
        // A client learns nothing of panels; full screen covers them anyway.
        m.work_area = m.bounds;
        m.scale = scale;
        list.push_back(m);
    }
    return list;
}

WaylandDisplay::Output* WaylandDisplay::output_of(const Window& window) const {
    if (!window.entered.empty()) return window.entered.back();
    return outputs_.empty() ? nullptr : outputs_.front().get();
}

double WaylandDisplay::window_scale(const Window& window) const {
    if (window.preferred_scale) return *window.preferred_scale;
    const Output* o = output_of(window);
    return o != nullptr ? o->scale() : 1.0;
}

// A surface's logical size is whole, and the compositor shows it at the
// scale: only a device size that is a whole number of logical units comes
// out one to one (171 rows at 2 are 85.5 units, which the compositor
// stretches over 172).
int WaylandDisplay::size_step_at(double scale, bool has_viewporter) {
    // Beyond this a menu would grow by a noticeable margin for the sake of a
    // scale no compositor offers in practice (121/120).
    constexpr int kLargestStep = 16;
    if (!std::isfinite(scale) || scale <= 0) return 1;
    const long in_120ths = std::lround(scale * 120.0);
    if (in_120ths <= 0) return 1;
    const long step = in_120ths / std::gcd(in_120ths, 120L);
    const bool whole = in_120ths % 120 == 0;
    if (step > kLargestStep || (!whole && !has_viewporter)) return 1;
    return static_cast<int>(step);
}

int WaylandDisplay::size_step(NativeWindow window) const {
    const auto it = windows_.find(window);
    if (it == windows_.end()) return 1;
    return size_step_at(window_scale(*it->second), viewporter_ != nullptr);
}

WaylandDisplay::Window* WaylandDisplay::find(NativeWindow window) {
    const auto it = windows_.find(window);
    return it == windows_.end() ? nullptr : it->second.get();
}

WaylandDisplay::Window* WaylandDisplay::find(wl_surface* surface) {
    if (surface == nullptr) return nullptr;
    for (auto& [id, w] : windows_)
        if (w->surface == surface) return w.get();
    return nullptr;
}

NativeWindow WaylandDisplay::create_window(const ScreenRect& rect) {
    std::string error;
    // 0 stands for no window. The reason for a failure is not passed on here; make_window gives
    // it.
    return make_window({.rect = rect}, error).value_or(0);
}

// Makes the surface and its scaling helpers but no role, so nothing can appear until set_visible
// calls create_role. A failure returns before the window enters windows_, and the unique_ptr frees
// it.
std::optional<NativeWindow> WaylandDisplay::make_window(const WindowRequest& request, std::string& error) {
    auto window = std::make_unique<Window>();
    window->owner = this;
    window->id = next_id_++;
    window->kind = request.kind;
    window->owner_window = request.owner;
    window->title = request.utf8_title;
    window->rect = request.rect;
    window->surface = wl_compositor_create_surface(compositor_);
    if (window->surface == nullptr) {
        error = "the compositor made no surface";
        return std::nullopt;
    }
    wl_surface_add_listener(window->surface, &kSurfaceListener, window.get());
    if (viewporter_ != nullptr) window->viewport = wp_viewporter_get_viewport(viewporter_, window->surface);
    if (fractional_manager_ != nullptr) {
        window->fractional = wp_fractional_scale_manager_v1_get_fractional_scale(fractional_manager_, window->surface);
        wp_fractional_scale_v1_add_listener(window->fractional, &kFractionalScaleListener, window.get());
    }
    const NativeWindow id = window->id;
    // Only the pointer moves into the map, not the Window, so the addresses given to the listeners
    // above stay good until the window is erased.
    windows_.emplace(id, std::move(window));
    return id;
}

WaylandDisplay::Window::~Window() {
    if (frame != nullptr) wl_callback_destroy(frame);
    // The picture memory may outlive the window: it keeps its mapping only.
    if (picture) {
        picture->pool = nullptr;
        picture->mapped = nullptr;
    }
    buffers.clear();
    if (decoration != nullptr) zxdg_toplevel_decoration_v1_destroy(decoration);
    if (popup != nullptr) xdg_popup_destroy(popup);
    if (toplevel != nullptr) xdg_toplevel_destroy(toplevel);
    if (xdg != nullptr) xdg_surface_destroy(xdg);
    if (fractional != nullptr) wp_fractional_scale_v1_destroy(fractional);
    if (viewport != nullptr) wp_viewport_destroy(viewport);
    if (surface != nullptr) wl_surface_destroy(surface);
}

void WaylandDisplay::destroy_window(NativeWindow window) {
    if (keyboard_window_ == window) {
        keyboard_window_ = 0;
        key_repeat_.stop();
    }
    if (pointer_window_ == window) pointer_window_ = 0;
    if (last_focused_toplevel_ == window) last_focused_toplevel_ = 0;
    destroy_popups_of(window);
    windows_.erase(window);
    wl_display_flush(display_);
}

// The logical size the compositor is told: the device size over the scale.
void WaylandDisplay::apply_size_limits(Window& w) {
    if (w.toplevel == nullptr) return;
    const double scale = window_scale(w);
    const int width = std::max(1, device_size(w.rect.width, 1.0 / scale));
    const int height = std::max(1, device_size(w.rect.height, 1.0 / scale));
    // The same least and most size: the compositor floats the window (a
    // tiling one too) at the size the program gave it. Full screen too, where
    // that size is the output's: sway decides on floating once, when the
    // window first shows, and a window that showed full screen without the
    // limits stays tiled when it leaves full screen, where it cannot be
    // dragged.
    xdg_toplevel_set_min_size(w.toplevel, width, height);
    xdg_toplevel_set_max_size(w.toplevel, width, height);
}

void WaylandDisplay::create_role(Window& w) {
    // A popup with nothing to be placed against is a plain window instead.
    if (w.kind == WindowKind::Popup && create_popup_role(w)) return;
    w.xdg = xdg_wm_base_get_xdg_surface(wm_base_, w.surface);
    xdg_surface_add_listener(w.xdg, &kXdgSurfaceListener, &w);
    w.toplevel = xdg_surface_get_toplevel(w.xdg);
    xdg_toplevel_add_listener(w.toplevel, &kToplevelListener, &w);
    xdg_toplevel_set_app_id(w.toplevel, "velmora");
    xdg_toplevel_set_title(w.toplevel, shown_title(w.title).c_str());
    if (Window* parent = find(w.owner_window); parent != nullptr && parent->toplevel != nullptr)
        xdg_toplevel_set_parent(w.toplevel, parent->toplevel);
    ask_client_side_decoration(w);
    apply_size_limits(w);
    if (w.fullscreen) {
        const Output* o = output_of(w);
        xdg_toplevel_set_fullscreen(w.toplevel, o != nullptr ? o->output : nullptr);
    }
    w.configured = false;
    // The first commit has no buffer: the compositor answers with a configure.
    wl_surface_commit(w.surface);
}

void WaylandDisplay::destroy_role(Window& w) {
    destroy_popups_of(w.id);
    if (keyboard_window_ == w.id) key_repeat_.stop();
    if (w.decoration != nullptr) zxdg_toplevel_decoration_v1_destroy(w.decoration);
    if (w.popup != nullptr) xdg_popup_destroy(w.popup);
    if (w.toplevel != nullptr) xdg_toplevel_destroy(w.toplevel);
    if (w.xdg != nullptr) xdg_surface_destroy(w.xdg);
    w.decoration = nullptr;
    w.popup = nullptr;
    w.popup_parent = 0;
    w.toplevel = nullptr;
    w.xdg = nullptr;
    w.configured = false;
    // An unmapped surface gets no frame callback: the next one is asked for
    // when it is shown again.
    drop_frame_callback(w);
    w.attached = 0;
    w.committed_scale = 0;
    wl_surface_attach(w.surface, nullptr, 0, 0);
    wl_surface_commit(w.surface);
}

void WaylandDisplay::set_geometry(NativeWindow window, const ScreenRect& rect) {
    Window* w = find(window);
    if (w == nullptr) return;
    // The position is the compositor's to choose; the size is the program's.
    // A popup's place is asked of it relative to its parent.
    const bool moved = w->rect != rect;
    w->rect = rect;
    apply_size_limits(*w);
    if (moved && w->popup != nullptr) reposition_popup(*w);
}

void WaylandDisplay::set_visible(NativeWindow window, bool visible) {
    Window* w = find(window);
    // A repeat of the same state must stop here: a second create_role would overwrite the pointers
    // to live xdg objects.
    if (w == nullptr || w->visible == visible) return;
    w->visible = visible;
    if (visible)
        create_role(*w);
    else
        destroy_role(*w);
    wl_display_flush(display_);
}

void WaylandDisplay::set_title(NativeWindow window, const std::string& utf8_title) {
    Window* w = find(window);
    if (w == nullptr) return;
    w->title = utf8_title;
    if (w->toplevel != nullptr) xdg_toplevel_set_title(w->toplevel, shown_title(utf8_title).c_str());
}

Result WaylandDisplay::set_fullscreen(NativeWindow window, bool fullscreen) {
    Window* w = find(window);
    if (w == nullptr) return Result::failure("no such window");
    w->fullscreen = fullscreen;
    const WindowState asked = fullscreen ? WindowState::FullScreen : WindowState::Normal;
    w->leaving_state.reset();
    if (w->state != asked) w->leaving_state = w->state;
    w->state = asked;
    if (w->toplevel != nullptr) {
        apply_size_limits(*w);
        if (fullscreen) {
            const Output* o = output_of(*w);
            xdg_toplevel_set_fullscreen(w->toplevel, o != nullptr ? o->output : nullptr);
        } else {
            xdg_toplevel_unset_fullscreen(w->toplevel);
        }
        wl_surface_commit(w->surface);
        wl_display_flush(display_);
    }
    return Result::success();
}

void WaylandDisplay::configure_surface(Window& w, std::uint32_t serial) {
    xdg_surface_ack_configure(w.xdg, serial);
    w.configured = true;
    if (w.toplevel != nullptr) follow_configure(w);
    // Every ack is followed by a commit, even of the same picture: some
    // compositors wait for it before they go on.
    commit_picture(w);
    if (w.popup != nullptr) redamage_parent(w);
}

void WaylandDisplay::surface_entered(Window& w, wl_output* output) {
    Output* before = output_of(w);
    for (auto& o : outputs_)
        if (o->output == output) {
            std::erase(w.entered, o.get());
            w.entered.push_back(o.get());
        }
    window_output_changed(w, before);
}

void WaylandDisplay::surface_left(Window& w, wl_output* output) {
    Output* before = output_of(w);
    std::erase_if(w.entered, [&](const Output* o) { return o->output == output; });
    window_output_changed(w, before);
}

// The platform places a window by its rectangle: one that the compositor
// put on another output is reported at that output's corner (no client
// learns more of where it is), so that the platform finds it on that
// monitor, maximises it there and lays it out at its scale.
void WaylandDisplay::window_output_changed(Window& w, Output* before) {
    Output* now = output_of(w);
    if (now != before && now != nullptr && w.toplevel != nullptr && started_) {
        const double scale = now->scale();
        const int x = device_size(now->logical_x, scale);
        const int y = device_size(now->logical_y, scale);
        const int centre_x = w.rect.x + w.rect.width / 2;
        const int centre_y = w.rect.y + w.rect.height / 2;
        const bool on_it = centre_x >= x && centre_x < x + now->mode_width && centre_y >= y &&
                           centre_y < y + now->mode_height;
        if (!on_it) {
            report("window %u: the compositor put it on monitor %s", w.id, now->name_text.c_str());
            w.rect.x = x;
            w.rect.y = y;
            push({.kind = EventKind::Moved, .window = w.id, .x = x, .y = y});
        }
    }
    commit_at_new_scale(w);
}

// A picture committed at one scale shows at another size, or resampled, at
// any other: it goes again with the buffer scale or viewport of the new one,
// and the compositor is told the window's logical size anew.
void WaylandDisplay::commit_at_new_scale(Window& w) {
    const double scale = window_scale(w);
    if (w.committed_scale == 0 || w.committed_scale == scale) return;
    apply_size_limits(w);
    if (w.shown == nullptr || !w.configured) return;
    w.commit_whole = true;
    if (w.frame != nullptr) {
        w.frame_waiting = true;
        return;
    }
    commit_picture(w);
}

// A surface's own scale: the compositor may first say one it changes soon
// after (KWin says 1, then the output's 1.5), which is why it changes
// neither the monitors nor any other window.
void WaylandDisplay::preferred_scale(Window& w, std::uint32_t scale_120) {
    const double scale = scale_120 / 120.0;
    if (w.preferred_scale == scale) return;
    w.preferred_scale = scale;
    report("scale: the compositor prefers %g for window %u", scale, w.id);
    commit_at_new_scale(w);
}

std::size_t WaylandDisplay::commit_count(NativeWindow window) const {
    const auto it = windows_.find(window);
    return it == windows_.end() ? 0 : it->second->commits;
}

std::size_t WaylandDisplay::picture_commit_count(NativeWindow window) const {
    const auto it = windows_.find(window);
    return it == windows_.end() ? 0 : it->second->picture_commits;
}

bool WaylandDisplay::awaits_frame(NativeWindow window) const {
    const auto it = windows_.find(window);
    return it != windows_.end() && it->second->frame != nullptr;
}

bool WaylandDisplay::picture_buffer_held(NativeWindow window) const {
    const auto it = windows_.find(window);
    if (it == windows_.end() || !it->second->picture || it->second->picture->mapped == nullptr) return false;
    return it->second->picture->mapped->held;
}

std::size_t WaylandDisplay::buffer_count(NativeWindow window) const {
    const auto it = windows_.find(window);
    // An id that is not in the map counts as a window without buffers.
    return it == windows_.end() ? 0 : it->second->buffers.size();
}

std::size_t WaylandDisplay::buffers_held(NativeWindow window) const {
    const auto it = windows_.find(window);
    return it == windows_.end() ? 0 : it->second->buffers.held();
}

std::uint64_t WaylandDisplay::now_ms() const {
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - clock_start_).count());
}

// The compositor's time stamps have no defined starting point, so input gets the time at which it
// is handled, on the same steady clock as other events.
std::uint64_t WaylandDisplay::event_time(std::uint32_t /*compositor_ms*/) { return now_ms(); }

void WaylandDisplay::push(Event event) {
    // 0 means that the caller left the time open.
    if (event.time_ms == 0) event.time_ms = now_ms();
    events_.push_back(event);
}

void WaylandDisplay::lose_connection(const std::string& why) {
    // The first reason is the one kept, and later failures add no second Quit.
    if (!fatal_error_.empty()) return;
    fatal_error_ = why;
    push({.kind = EventKind::Quit});
}

// One round trip, given up at the deadline.
WaylandDisplay::Answer WaylandDisplay::roundtrip_before(std::chrono::steady_clock::time_point deadline) {
    static const wl_callback_listener kDone = {
        .done = [](void* data, wl_callback*, std::uint32_t) { *static_cast<bool*>(data) = true; },
    };
    bool done = false;
    wl_callback* callback = wl_display_sync(display_);
    wl_callback_add_listener(callback, &kDone, &done);
    Answer answer = Answer::Given;
    while (!done) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            answer = Answer::None;
            break;
        }
        if (!dispatch(static_cast<int>(left.count()))) {
            answer = Answer::Closed;
            break;
        }
    }
    wl_callback_destroy(callback);
    return answer;
}

// Reads and handles what the compositor sent, waiting up to timeout_ms
// (negative: without end) for it. False once the connection is gone.
bool WaylandDisplay::dispatch(int timeout_ms) {
    if (!fatal_error_.empty()) return false;
    // wl_display_prepare_read refuses while events are still queued, so those are handled first;
    // otherwise they would lie unhandled while poll sleeps.
    while (wl_display_prepare_read(display_) != 0) {
        if (wl_display_dispatch_pending(display_) < 0) break;
    }
    // Requests have to leave before the wait, or the compositor may have nothing to answer. EAGAIN
    // only means that the socket is full for now; the rest goes out with a later flush.
    if (wl_display_flush(display_) < 0 && errno != EAGAIN) {
        wl_display_cancel_read(display_);
        lose_connection(std::string("the connection to the Wayland compositor was lost: ") + std::strerror(errno));
        return false;
    }
    pollfd p{wl_display_get_fd(display_), POLLIN, 0};
    const int ready = poll(&p, 1, timeout_ms);
    if (ready > 0) {
        if (wl_display_read_events(display_) < 0) {
            lose_connection(std::string("the connection to the Wayland compositor was lost: ") +
                            std::strerror(errno));
            return false;
        }
    } else {
        // A prepared read must end in a read or a cancel. A timeout and an interrupted poll both
        // come here, and neither counts as a lost connection.
        wl_display_cancel_read(display_);
    }
    // Reading only sorts the messages into the queue; the listeners run here, and through them
    // events_ is filled.
    if (wl_display_dispatch_pending(display_) < 0) {
        lose_connection("the connection to the Wayland compositor was lost");
        return false;
    }
    return true;
}

std::optional<Event> WaylandDisplay::next_event(int timeout_ms) {
    if (events_.empty() && fatal_error_.empty()) dispatch(0);
    if (events_.empty()) push_due_repeat();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(timeout_ms, 0));
    while (events_.empty() && fatal_error_.empty() && timeout_ms != 0) {
        int wait = -1;
        if (timeout_ms > 0) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) break;
            wait = static_cast<int>(left.count());
        }
        // A held key's next repeat ends the wait as an event would.
        if (const auto due = key_repeat_.due_ms()) {
            const std::uint64_t now = now_ms();
            const int until_due = *due > now ? static_cast<int>(*due - now) : 0;
            wait = wait < 0 ? until_due : std::min(wait, until_due);
        }
        if (!dispatch(wait)) break;
        if (events_.empty()) push_due_repeat();
    }
    if (events_.empty()) return std::nullopt;
    Event e = events_.front();
    events_.pop_front();
    return e;
}

// The compositor moves the window from the press that started the drag; it
// keeps the pointer's release to itself, so the button counts as let go.
Result WaylandDisplay::begin_move(NativeWindow window) {
    Window* w = find(window);
    if (w == nullptr || w->toplevel == nullptr) return Result::failure("the window has no toplevel to move");
    // The compositor accepts a move only with the serial of a real press, which pointer_button
    // stores while the left button is down.
    if (seat_ == nullptr || !left_down_ || left_press_serial_ == 0)
        return Result::failure("no press of the left button to move the window from");
    xdg_toplevel_move(w->toplevel, seat_, left_press_serial_);
    left_down_ = false;
    // The serial is used up: another call fails until the left button is pressed again.
    left_press_serial_ = 0;
    wl_display_flush(display_);
    return Result::success();
}

bool WaylandDisplay::pointer_state(int& x, int& y, bool& left_down) {
    // The compositor moves windows, and a client knows the pointer only over
    // its own surfaces: a move that follows the pointer cannot be done here.
    x = 0;
    y = 0;
    left_down = false;
    return false;
}

// Input --------------------------------------------------------------------

void WaylandDisplay::seat_capabilities(std::uint32_t capabilities) {
    const bool keyboard = (capabilities & WL_SEAT_CAPABILITY_KEYBOARD) != 0;
    const bool pointer = (capabilities & WL_SEAT_CAPABILITY_POINTER) != 0;
    // Only differences are acted on: a device already made is not made twice, and one that is gone
    // is released together with its focus.
    if (keyboard && keyboard_ == nullptr) {
        keyboard_ = wl_seat_get_keyboard(seat_);
        wl_keyboard_add_listener(keyboard_, &kKeyboardListener, this);
    } else if (!keyboard && keyboard_ != nullptr) {
        wl_keyboard_release(keyboard_);
        keyboard_ = nullptr;
        keyboard_window_ = 0;
    }
    if (pointer && pointer_ == nullptr) {
        pointer_ = wl_seat_get_pointer(seat_);
        wl_pointer_add_listener(pointer_, &kPointerListener, this);
    } else if (!pointer && pointer_ != nullptr) {
        wl_pointer_release(pointer_);
        pointer_ = nullptr;
        pointer_window_ = 0;
    }
}

void WaylandDisplay::keymap_received(int fd, std::uint32_t size) {
    void* text = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    // This method owns fd. The mapping does not need it any longer, so it is closed here whether
    // or not mmap succeeded.
    close(fd);
    if (text == MAP_FAILED) return;
    // The text is a complete keymap, so neither the system's include directories nor environment
    // names are needed. The context is made once and serves later keymaps too.
    if (xkb_context_ == nullptr) xkb_context_ = xkb_context_new(static_cast<xkb_context_flags>(XKB_CONTEXT_NO_DEFAULT_INCLUDES | XKB_CONTEXT_NO_ENVIRONMENT_NAMES));
    xkb_keymap* keymap = xkb_context_ != nullptr
                             ? xkb_keymap_new_from_string(xkb_context_, static_cast<const char*>(text),
                                                          XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS)
                             : nullptr;
    munmap(text, size);
    // A keymap that does not compile keeps the one before.
    if (keymap == nullptr) return;
    // The new state is made before the old pair is let go, so a failure leaves keymap_ and
    // xkb_state_ in place and still matching each other.
    xkb_state* state = xkb_state_new(keymap);
    if (state == nullptr) {
        xkb_keymap_unref(keymap);
        return;
    }
    if (xkb_state_ != nullptr) xkb_state_unref(xkb_state_);
    if (keymap_ != nullptr) xkb_keymap_unref(keymap_);
    keymap_ = keymap;
    xkb_state_ = state;
}

void WaylandDisplay::modifiers(std::uint32_t depressed, std::uint32_t latched, std::uint32_t locked,
                               std::uint32_t group) {
    if (xkb_state_ == nullptr) return;
    // The compositor has already worked out the masks, so they are set as a whole and no key
    // presses are fed to the state. The group goes in as the locked layout.
    xkb_state_update_mask(xkb_state_, depressed, latched, locked, 0, 0, group);
    // The call gives -1 for a modifier the keymap does not have, hence the > 0 and not a plain
    // truth test.
    modifiers_.shift = xkb_state_mod_name_is_active(xkb_state_, XKB_MOD_NAME_SHIFT, XKB_STATE_MODS_EFFECTIVE) > 0;
    modifiers_.ctrl = xkb_state_mod_name_is_active(xkb_state_, XKB_MOD_NAME_CTRL, XKB_STATE_MODS_EFFECTIVE) > 0;
    modifiers_.alt = xkb_state_mod_name_is_active(xkb_state_, XKB_MOD_NAME_ALT, XKB_STATE_MODS_EFFECTIVE) > 0;
}

// The platform decides activation itself, as it does on X11, where no
// focus change reaches it either: the display only follows where keys go.
// The keys already held when the keyboard enters are not typed, and a key
// held as it leaves repeats no more.
void WaylandDisplay::keyboard_focus(wl_surface* surface) {
    const Window* w = find(surface);
    keyboard_window_ = w != nullptr ? w->id : 0;
    if (w != nullptr && w->kind != WindowKind::Popup) last_focused_toplevel_ = w->id;
    key_repeat_.stop();
}

void WaylandDisplay::key(std::uint32_t serial, std::uint32_t time, std::uint32_t key, bool pressed) {
    if (pressed) input_serial_ = serial;
    if (pressed)
        key_repeat_.press(key, keymap_ != nullptr && xkb_keymap_key_repeats(keymap_, key + 8) != 0, now_ms());
    else
        key_repeat_.release(key);
    std::optional<Event> e = translate_key(key, pressed);
    if (!e) return;
    e->time_ms = event_time(time);
    push(*e);
}

void WaylandDisplay::push_due_repeat() {
    const auto key = key_repeat_.take_due(now_ms());
    if (!key) return;
    std::optional<Event> e = translate_key(*key, true);
    if (!e) return;
    e->repeat = true;
    push(*e);
}

std::optional<Event> WaylandDisplay::translate_key(std::uint32_t key, bool pressed) {
    if (xkb_state_ == nullptr || keyboard_window_ == 0) return std::nullopt;
    // Wayland sends evdev codes; XKB's are eight higher.
    const xkb_keycode_t code = key + 8;
    Event e{.kind = pressed ? EventKind::KeyDown : EventKind::KeyUp, .window = keyboard_window_};
    // The virtual key follows the key's unshifted symbol, as the platform's codes do.
    const xkb_layout_index_t layout = xkb_state_key_get_layout(xkb_state_, code);
    const xkb_keysym_t* syms = nullptr;
    if (layout != XKB_LAYOUT_INVALID && xkb_keymap_key_get_syms_by_level(keymap_, code, layout, 0, &syms) > 0)
        e.key = virtual_key_from_keysym(syms[0]);
    if (pressed) e.text = xkb_state_key_get_utf32(xkb_state_, code);
    e.modifiers = modifiers_;
    if (e.key == 0 && e.text == 0) return std::nullopt;
    return e;
}

void WaylandDisplay::pointer_enter(std::uint32_t serial, wl_surface* surface, double x, double y) {
    const Window* w = find(surface);
    pointer_window_ = w != nullptr ? w->id : 0;
    pointer_x_ = x;
    pointer_y_ = y;
    if (w == nullptr) return;
    // The arrow is set with each enter's serial: the compositor keeps a
    // client's cursor only while the pointer stays on its surfaces.
    if (cursor_ == nullptr) cursor_ = std::make_unique<WaylandCursor>(compositor_, shm_);
    const Output* o = output_of(*w);
    cursor_->show(pointer_, serial, o != nullptr ? o->integer_scale : 1);
    pointer_motion(0, x, y);
}

// Nothing more goes to the window the pointer left, until it comes back.
void WaylandDisplay::pointer_leave() { pointer_window_ = 0; }

// Surface coordinates are logical; the platform's are device pixels from the
// place it gave the window.
void WaylandDisplay::pointer_motion(std::uint32_t time, double x, double y) {
    pointer_x_ = x;
    pointer_y_ = y;
    Window* w = find(pointer_window_);
    if (w == nullptr) return;
    // For a window at x 100 and scale 1.5, a surface x of 10.7 gives 16.05, so 116. floor matters
    // left of the window during a drag: -0.5 gives -0.75 and so -1, where a plain cast would give
    // 0, a pixel inside.
    const double scale = window_scale(*w);
    push({.kind = EventKind::PointerMove,
          .window = w->id,
          .x = w->rect.x + static_cast<int>(std::floor(x * scale)),
          .y = w->rect.y + static_cast<int>(std::floor(y * scale)),
          .modifiers = modifiers_,
          .time_ms = event_time(time)});
}

void WaylandDisplay::pointer_button(std::uint32_t serial, std::uint32_t time, std::uint32_t button,
                                    bool pressed) {
    Window* w = find(pointer_window_);
    if (w == nullptr) return;
    MouseButton which = MouseButton::Left;
    if (button == kButtonRight)
        which = MouseButton::Right;
    else if (button == kButtonMiddle)
        which = MouseButton::Middle;
    else if (button != kButtonLeft)
        return;
    if (pressed) input_serial_ = serial;
    if (which == MouseButton::Left) {
        left_down_ = pressed;
        left_press_serial_ = pressed ? serial : 0;
    }
    const double scale = window_scale(*w);
    push({.kind = pressed ? EventKind::ButtonDown : EventKind::ButtonUp,
          .window = w->id,
          .button = which,
          .x = w->rect.x + static_cast<int>(std::floor(pointer_x_ * scale)),
          .y = w->rect.y + static_cast<int>(std::floor(pointer_y_ * scale)),
          .modifiers = modifiers_,
          .time_ms = event_time(time)});
}

}  // namespace velmora::display::wayland
