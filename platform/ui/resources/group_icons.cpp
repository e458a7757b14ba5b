// Icons made from the program's icon groups at the sizes asked for, shared and
// kept by group and size, and the set of them the desktop is given.
#include <algorithm>
#include <map>
#include <optional>
#include <utility>
#include <tuple>

#include "gdi/dc_target.h"
#include "ui/resources/icon_resources.h"
#include "ui/resources/icon_sizing.h"
#include "ui/resources/resources.h"
#include "ui/ui.h"

namespace velmora::ui {

namespace {

// Turns a group id and a pixel size into an icon handle: the group's directory is looked up and
// parsed, one of its images is chosen, decoded, fitted to the size and registered. Finished
// handles go into one pair of maps shared by the whole program. Loading fills them, the two
// functions that serve the desktop use them to get from a handle back to its group, and forgetting
// the icons unregisters the handles and empties both.
constexpr std::uint16_t kTypeIcon = 3;
constexpr std::uint16_t kTypeGroupIcon = 14;
// The group's own images the desktop is offered go up to this size.
// Larger ones cost the start most (the 256-pixel image is a PNG: about half
// a millisecond to decode, and a megabyte at the peak), and the desktop
// takes its large icons from the installed icon theme.
constexpr int kLargestOwnImageOffered = 128;

// Two views of the same handles, filled and cleared together: the first answers repeated requests,
// the second tells which group a handle came from.
struct GroupIcons {
    std::map<std::tuple<std::uint16_t, int, int>, HICON> by_group_and_size;
    std::map<HICON, std::uint16_t> group_of;
};

GroupIcons& group_icons() {
    static GroupIcons icons;
    return icons;
}

std::optional<std::vector<res::IconGroupEntry>> group_entries(std::uint16_t id) {
    const auto* group = module_resources().find(res::ResName::number(kTypeGroupIcon), res::ResName::number(id),
                                                resource_languages());
    if (!group) return std::nullopt;
    return res::parse_icon_group(group->data);
}

// Needs a positive width and height, which load_group_icon checks. With images of 16, 32 and 48, a
// request for 40 shrinks the 48; a request for 64 doubles the 48 to 96 and shrinks that.
HICON make_group_icon(std::uint16_t id, int width, int height) {
    const auto entries = group_entries(id);
    if (!entries) return nullptr;
    const res::IconChoice choice = res::choose_icon_image(*entries, width, height);
    // The entry is -1 when the group has no images, so this must come before it is used as an
    // index.
    if (choice.entry < 0) return nullptr;
    const auto* image = module_resources().find(
        res::ResName::number(kTypeIcon), res::ResName::number((*entries)[static_cast<std::size_t>(choice.entry)].icon_id),
        resource_languages());
    if (!image) return nullptr;
    const auto bitmap = res::decode_icon_image(image->data);
    if (!bitmap) return nullptr;
    return gdi::register_icon(res::fit_icon(*bitmap, width, height));
}

}  // namespace

HICON load_group_icon(std::uint16_t id, int width, int height) {
    if (width <= 0 || height <= 0) return nullptr;
    GroupIcons& icons = group_icons();
    const auto key = std::make_tuple(id, width, height);
    if (auto it = icons.by_group_and_size.find(key); it != icons.by_group_and_size.end()) return it->second;
    HICON icon = make_group_icon(id, width, height);
    // Failures are not kept, so a group that could not be made is tried again on the next request.
    if (icon) {
        icons.by_group_and_size.emplace(key, icon);
        icons.group_of.emplace(icon, id);
    }
    return icon;
}

void forget_group_icons() {
    // Handles given out earlier must not be used after this.
    for (const auto& [icon, group] : group_icons().group_of) gdi::unregister_icon(icon);
    group_icons().by_group_and_size.clear();
    group_icons().group_of.clear();
}

bool same_icon_images(HICON a, HICON b) {
    if (!a || !b) return false;
    if (a == b) return true;
    const auto& group_of = group_icons().group_of;
    const auto group_a = group_of.find(a);
    const auto group_b = group_of.find(b);
    return group_a != group_of.end() && group_b != group_of.end() && group_a->second == group_b->second;
}

std::vector<gdi::IconBitmap> window_icon_images(const std::vector<HICON>& icons, double scale) {
    std::vector<gdi::IconBitmap> images;
    const auto add = [&](const gdi::IconBitmap* bitmap) {
        if (!bitmap) return;
        const bool have = std::any_of(images.begin(), images.end(), [&](const gdi::IconBitmap& i) {
            return i.width == bitmap->width && i.height == bitmap->height;
        });
        if (!have) images.push_back(*bitmap);
    };
    for (HICON icon : icons) {
        // A null handle is never in the map, so it takes the branch below and adds nothing.
        const auto group = group_icons().group_of.find(icon);
        if (group == group_icons().group_of.end()) {
            add(icon ? gdi::icon_bitmap(icon) : nullptr);
            continue;
        }
        std::vector<std::pair<int, int>> sizes;
        for (int side : {16, 32, 48}) sizes.emplace_back(scaled(side, scale), scaled(side, scale));
        if (const auto entries = group_entries(group->second)) {
            for (const res::IconGroupEntry& e : *entries) {
                // A stored 0 becomes 256 and so fails the limit below.
                const int width = e.width == 0 ? 256 : e.width;
                const int height = e.height == 0 ? 256 : e.height;
                if (std::max(width, height) <= kLargestOwnImageOffered) sizes.emplace_back(width, height);
            }
        }
        // Repeated sizes may stay in the list: the second load finds the kept icon, and add drops
        // its bitmap.
        std::sort(sizes.begin(), sizes.end());
        for (const auto& [width, height] : sizes) {
            // Loading may insert into group_of while the iterator group is in use; inserting into
            // a std::map leaves its iterators valid.
            if (HICON sized = load_group_icon(group->second, width, height)) add(gdi::icon_bitmap(sized));
        }
    }
    return images;
}

}  // namespace velmora::ui
