#include "display/x11/x11_connection.h"

#include <netdb.h>
#include <sys/socket.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <thread>

namespace velmora::display::x11 {

namespace {

// The display number of a local name (":N" or ":N.S"), or -1 for any other.
int local_display_number(const std::string& name) {
    if (name.size() < 2 || name[0] != ':') return -1;
    int number = 0;
    std::size_t i = 1;
    for (; i < name.size() && name[i] >= '0' && name[i] <= '9'; ++i) number = number * 10 + (name[i] - '0');
    return i == 1 ? -1 : number;
}

// A local display whose socket does not exist has no server at all: there
// is nothing to retry.
bool local_socket_missing(const std::string& name) {
    const int number = local_display_number(name);
    if (number < 0) return false;
    std::error_code ignored;
    return !std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(number), ignored);
}

// The host of a name that reaches a server over the network
// ("[protocol/]host:N[.S]"), or nothing for a local one (":N", "unix:N", a
// socket's path) and DECnet's "host::N", which no name lookup serves.
std::optional<std::string> network_host(const std::string& name) {
    if (name.empty() || name[0] == '/') return std::nullopt;
    std::string rest = name;
    if (const auto slash = rest.find('/'); slash != std::string::npos) {
        if (rest.compare(0, slash, "unix") == 0) return std::nullopt;
        rest = rest.substr(slash + 1);
    }
    const auto colon = rest.rfind(':');
    if (colon == std::string::npos || colon == 0 || rest[colon - 1] == ':') return std::nullopt;
    std::string host = rest.substr(0, colon);
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    if (host == "unix") return std::nullopt;
    return host;
}

// Why the host of a network name cannot be reached by name, if that is why
// the connection failed: the library's own failure says no more than that
// the server could not be had.
std::optional<std::string> host_lookup_failure(const std::string& name) {
    const auto host = network_host(name);
    if (!host) return std::nullopt;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const int code = getaddrinfo(host->c_str(), nullptr, &hints, &found);
    if (found != nullptr) freeaddrinfo(found);
    switch (code) {
    case 0: return std::nullopt;
    case EAI_NONAME:
#ifdef EAI_NODATA
    case EAI_NODATA:
#endif
#ifdef EAI_ADDRFAMILY
    case EAI_ADDRFAMILY:
#endif
        return "the host name " + *host + " does not resolve";
    default: return "the host name " + *host + " could not be looked up (" + gai_strerror(code) + ")";
    }
}

std::string screen_part(const std::string& name) {
    const auto dot = name.rfind('.');
    const auto colon = name.rfind(':');
    if (dot == std::string::npos || colon == std::string::npos || dot < colon) return "0";
    return name.substr(dot + 1);
}

std::string describe(int code, int saved_errno, const std::string& name) {
    switch (code) {
    case XCB_CONN_CLOSED_PARSE_ERR: return "\"" + name + "\" is not a valid display name";
    case XCB_CONN_CLOSED_INVALID_SCREEN: return "the X server at " + name + " has no screen " + screen_part(name);
    case XCB_CONN_CLOSED_MEM_INSUFFICIENT: return "out of memory while connecting";
    case XCB_CONN_CLOSED_EXT_NOTSUPPORTED: return "the X server lacks an extension the connection needs";
    case XCB_CONN_CLOSED_REQ_LEN_EXCEED: return "a request was longer than the X server accepts";
    case XCB_CONN_CLOSED_FDPASSING_FAILED: return "passing a file descriptor to the X server failed";
    default: break;
    }
    if (local_socket_missing(name)) return "no X server is running at " + name;
    if (saved_errno == ECONNREFUSED) return "the X server at " + name + " refused the connection";
    if (saved_errno != 0 && saved_errno != EAGAIN) return std::string(std::strerror(saved_errno));
    return "the X server at " + name + " refused the connection (not authorised, or not an X server)";
}

}  // namespace

std::unique_ptr<Connection> Connection::open(const char* requested, RetryPolicy retry, std::string& error) {
    const char* env = std::getenv("DISPLAY");
    const std::string name = requested != nullptr && *requested != '\0' ? requested : (env != nullptr ? env : "");
    if (name.empty()) {
        error = "DISPLAY is not set: there is no X display to show the window on";
        return nullptr;
    }
    if (local_socket_missing(name)) retry.attempts = 1;
    for (int attempt = 0; attempt < retry.attempts; ++attempt) {
        if (attempt > 0) std::this_thread::sleep_for(std::chrono::milliseconds(retry.delay_ms));
        errno = 0;
        int screen_number = 0;
        xcb_connection_t* connection = xcb_connect(name.c_str(), &screen_number);
        const int saved_errno = errno;
        const int code = xcb_connection_has_error(connection);
        if (code == 0) return std::unique_ptr<Connection>(new Connection(connection, screen_number, name));
        xcb_disconnect(connection);
        const auto unresolved = code == XCB_CONN_ERROR ? host_lookup_failure(name) : std::nullopt;
        error = "cannot open display " + name + ": " + (unresolved ? *unresolved : describe(code, saved_errno, name));
        // Only a stream error can be a passing refusal; a bad name, screen or host stays bad.
        if (code != XCB_CONN_ERROR || unresolved) break;
    }
    return nullptr;
}

Connection::Connection(xcb_connection_t* connection, int screen_number, std::string name)
    : connection_(connection), screen_number_(screen_number), name_(std::move(name)) {
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection_));
    for (int i = 0; it.rem > 0; ++i, xcb_screen_next(&it)) {
        if (i == screen_number_) {
            screen_ = it.data;
            break;
        }
    }
}

Connection::~Connection() { xcb_disconnect(connection_); }

std::string Connection::broken_reason() const {
    switch (xcb_connection_has_error(connection_)) {
    case 0: return {};
    case XCB_CONN_ERROR: return "the connection to the X server at " + name_ + " was lost";
    default: return "the X server at " + name_ + " closed the connection";
    }
}

}  // namespace velmora::display::x11
