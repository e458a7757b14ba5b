/*
 * Picks the screen back end by trying two candidates in turn and keeping the first that opens.
 * Each attempt checks its environment variable, then that an opener was supplied, then announces
 * the connection, and only then calls the opener. Failures are gathered as text along the way, so
 * a total failure explains itself in one line. The notice callback is a single pointer shared by
 * both attempts, so it has to be set before choose_display runs.
 */
#include "display/display_choice.h"

#include <cstdlib>

#include "display/report.h"

namespace velmora::display {

namespace {

std::optional<std::string> variable(const char* name) {
    // The value is copied out because the buffer getenv returns may change with a later change to
    // the environment. Unset and empty stay distinct here; is_set treats them alike.
    const char* value = std::getenv(name);
    if (value == nullptr) return std::nullopt;
    return std::string(value);
}

ConnectionNotice connection_notice = nullptr;

void notice_connection(const std::string& what) {
    if (connection_notice != nullptr) connection_notice(what);
}

// An empty variable counts as unset, as the libraries' own look-ups do.
bool is_set(const std::optional<std::string>& value) { return value && !value->empty(); }

std::unique_ptr<Display> try_wayland(const DisplayEnvironment& environment, const DisplayOpeners& openers,
                                     std::string& reason) {
    if (!is_set(environment.wayland_display)) {
        reason = "WAYLAND_DISPLAY is not set";
        return nullptr;
    }
    if (!openers.wayland) {
        reason = "this build has no Wayland display";
        return nullptr;
    }
    const auto path = wayland_socket_path(environment, reason);
    if (!path) return nullptr;
    // Comes after the checks that need no connection, so the notice names only a display that is
    // about to be contacted.
    notice_connection("the Wayland compositor at " + *path);
    return openers.wayland(*path, reason);
}

std::unique_ptr<Display> try_x11(const DisplayEnvironment& environment, const DisplayOpeners& openers,
                                 std::string& reason) {
    if (!is_set(environment.x_display)) {
        reason = "DISPLAY is not set";
        return nullptr;
    }
    if (!openers.x11) {
        reason = "this build has no X11 display";
        return nullptr;
    }
    notice_connection("the X server at " + *environment.x_display);
    return openers.x11(*environment.x_display, reason);
}

}  // namespace

void set_connection_notice(ConnectionNotice notice) { connection_notice = notice; }

DisplayEnvironment DisplayEnvironment::from_process() {
    return {variable("WAYLAND_DISPLAY"), variable("XDG_RUNTIME_DIR"), variable("DISPLAY")};
}

std::optional<std::string> wayland_socket_path(const DisplayEnvironment& environment, std::string& error) {
    if (!is_set(environment.wayland_display)) {
        error = "WAYLAND_DISPLAY is not set";
        return std::nullopt;
    }
    const std::string& name = *environment.wayland_display;
    // front() is valid because is_set has ruled out an empty name. An absolute path needs no
    // XDG_RUNTIME_DIR.
    if (name.front() == '/') return name;
    if (!is_set(environment.runtime_dir)) {
        error = "WAYLAND_DISPLAY=" + name + " names no socket: XDG_RUNTIME_DIR is not set";
        return std::nullopt;
    }
    std::string path = *environment.runtime_dir;
    // Adds a slash only where one is missing: /run/user/1000 and /run/user/1000/ both lead to
    // /run/user/1000/wayland-0 for the name wayland-0.
    if (path.back() != '/') path += '/';
    return path + name;
}

std::unique_ptr<Display> choose_display(const DisplayEnvironment& environment, DisplayOrder order,
                                        const DisplayOpeners& openers, std::string& error) {
    struct Candidate {
        const char* name;
        const char* variable;
        std::unique_ptr<Display> (*attempt)(const DisplayEnvironment&, const DisplayOpeners&, std::string&);
        // Refers into the caller's environment, which outlives the candidates; copying a Candidate
        // copies the reference, not the string.
        const std::optional<std::string>& value;
    };
    const Candidate wayland{"Wayland", "WAYLAND_DISPLAY", try_wayland, environment.wayland_display};
    const Candidate x11{"X11", "DISPLAY", try_x11, environment.x_display};
    const Candidate candidates[2] = {order == DisplayOrder::WaylandFirst ? wayland : x11,
                                     order == DisplayOrder::WaylandFirst ? x11 : wayland};

    std::string first_failure;
    for (const Candidate& candidate : candidates) {
        std::string reason;
        if (auto display = candidate.attempt(environment, openers, reason)) {
            // A display came back, so the attempt found its variable set, and reading through
            // value below is valid.
            if (first_failure.empty())
                report("choosing the display: %s through %s=%s", candidate.name, candidate.variable,
                       candidate.value->c_str());
            else
                report("choosing the display: %s through %s=%s, after %s", candidate.name, candidate.variable,
                       candidate.value->c_str(), first_failure.c_str());
            return display;
        }
        report("display %s not used: %s", candidate.name, reason.c_str());
        const std::string failure = std::string(candidate.name) + ": " + reason;
        // With neither variable set and Wayland first, this grows to "Wayland: WAYLAND_DISPLAY is
        // not set; X11: DISPLAY is not set".
        first_failure = first_failure.empty() ? failure : first_failure + "; " + failure;
    }
    error = "no display to show the window on (" + first_failure + ")";
    return nullptr;
}

}  // namespace velmora::display
