/*
 * Reads three desktop settings from the root window's resource text in two steps, so the request
 * can go out with others and only the read waits. A missing setting or an out-of-range number
 * stays empty, leaving the fallback to the caller.
 */
#include "display/x11/x11_desktop_resources.h"

#include <xcb/xcb_xrm.h>

#include <cstdlib>

namespace velmora::display::x11 {

namespace {

std::optional<std::string> string_resource(xcb_xrm_database_t* database, const char* name) {
    char* value = nullptr;
    std::optional<std::string> result;
    // The library allocates the string, so it is copied here and then freed; free accepts the null
    // of a failed lookup.
    if (xcb_xrm_resource_get_string(database, name, nullptr, &value) == 0 && value != nullptr) result = value;
    std::free(value);
    return result;
}

}  // namespace

xcb_get_property_cookie_t ask_desktop_resources(xcb_connection_t* c, xcb_window_t root) {
    // The length counts 32-bit units: at most 4 MiB of text.
    return xcb_get_property(c, 0, root, XCB_ATOM_RESOURCE_MANAGER, XCB_ATOM_STRING, 0, 1u << 20);
}

DesktopResources read_desktop_resources(xcb_connection_t* c, xcb_get_property_cookie_t cookie) {
    xcb_get_property_reply_t* reply = xcb_get_property_reply(c, cookie, nullptr);
    DesktopResources resources;
    if (reply != nullptr && xcb_get_property_value_length(reply) > 0) {
        // The property's bytes need not end in a null, which the parser relies on.
        const std::string text(static_cast<const char*>(xcb_get_property_value(reply)),
                               static_cast<std::size_t>(xcb_get_property_value_length(reply)));
        if (xcb_xrm_database_t* database = xcb_xrm_database_from_string(text.c_str())) {
            if (const auto dpi = string_resource(database, "Xft.dpi")) {
                const double parsed = std::strtod(dpi->c_str(), nullptr);
                // Text that is no number parses as 0 and is dropped; 144 gives a scale of 144 / 96
                // = 1.5.
                if (parsed >= 24.0 && parsed <= 960.0) resources.dpi = parsed;
            }
            resources.cursor_theme = string_resource(database, "Xcursor.theme");
            if (const auto size = string_resource(database, "Xcursor.size")) {
                const long parsed = std::strtol(size->c_str(), nullptr, 10);
                if (parsed > 0 && parsed <= 1024) resources.cursor_size = static_cast<int>(parsed);
            }
            xcb_xrm_database_free(database);
        }
    }
    std::free(reply);
    return resources;
}

}  // namespace velmora::display::x11
