// Writes the program's icon, as the compiled resources hold it, into a
// freedesktop hicolor icon tree: DIR/<n>x<n>/apps/NAME.png for every size
// asked for. The images are read with the platform's own resource and icon
// readers, so the desktop shows exactly the picture the program shows; a size
// the icon group lacks is scaled from the nearest larger image.
//
// Usage: velmora_export_icons RES_FILE GROUP_ID NAME DIR SIZE...

#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "ui/resources/icon_resources.h"
#include "ui/resources/icon_sizing.h"
#include "ui/resources/resource_file.h"

namespace {

using velmora::gdi::IconBitmap;
namespace res = velmora::res;

constexpr std::uint16_t kTypeIcon = 3;
constexpr std::uint16_t kTypeGroupIcon = 14;

int fail(const std::string& message) {
    std::fprintf(stderr, "velmora_export_icons: %s\n", message.c_str());
    return 1;
}

std::optional<std::vector<std::uint8_t>> read_file(const char* path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// The group's image for `size`, chosen and brought to that size as the
// program draws its pictures.
std::optional<IconBitmap> image_for(const res::ResourceFile& file, const std::vector<res::IconGroupEntry>& group,
                                    int size) {
    const int best = res::choose_icon_image(group, size, size).entry;
    if (best < 0) return std::nullopt;
    const res::Resource* image = file.find(res::ResName::number(kTypeIcon),
                                           res::ResName::number(group[static_cast<std::size_t>(best)].icon_id), {});
    if (!image) return std::nullopt;
    auto bitmap = res::decode_icon_image(image->data);
    if (!bitmap) return std::nullopt;
    return res::fit_icon(*bitmap, size, size);
}

bool write_png(const std::filesystem::path& path, const IconBitmap& icon) {
    std::vector<std::uint8_t> rgba;
    rgba.reserve(icon.argb.size() * 4);
    for (std::uint32_t pixel : icon.argb) {
        rgba.push_back(static_cast<std::uint8_t>(pixel >> 16));
        rgba.push_back(static_cast<std::uint8_t>(pixel >> 8));
        rgba.push_back(static_cast<std::uint8_t>(pixel));
        rgba.push_back(static_cast<std::uint8_t>(pixel >> 24));
    }
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(icon.width);
    png.height = static_cast<png_uint_32>(icon.height);
    png.format = PNG_FORMAT_RGBA;
    return png_image_write_to_file(&png, path.c_str(), 0, rgba.data(), 0, nullptr) != 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 6) return fail("usage: velmora_export_icons RES_FILE GROUP_ID NAME DIR SIZE...");
    const auto bytes = read_file(argv[1]);
    if (!bytes) return fail(std::string("cannot read ") + argv[1]);
    const auto file = res::ResourceFile::parse(*bytes);
    if (!file) return fail(std::string(argv[1]) + " is not a compiled resource file");
    const auto group_id = static_cast<std::uint16_t>(std::strtoul(argv[2], nullptr, 10));
    const res::Resource* group_resource =
        file->find(res::ResName::number(kTypeGroupIcon), res::ResName::number(group_id), {});
    if (!group_resource) return fail("no icon group " + std::to_string(group_id));
    const auto group = res::parse_icon_group(group_resource->data);
    if (!group || group->empty()) return fail("icon group " + std::to_string(group_id) + " is malformed or empty");

    const std::string name = argv[3];
    const std::filesystem::path root = argv[4];
    for (int i = 5; i < argc; ++i) {
        const int size = std::atoi(argv[i]);
        if (size <= 0 || size > 1024) return fail(std::string("bad size ") + argv[i]);
        const auto icon = image_for(*file, *group, size);
        if (!icon) return fail("icon group " + std::to_string(group_id) + " has no readable image for " + argv[i]);
        const std::string side = std::to_string(size);
        const auto folder = root / (side + "x" + side) / "apps";
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        if (error) return fail("cannot create " + folder.string() + ": " + error.message());
        if (!write_png(folder / (name + ".png"), *icon)) return fail("cannot write " + (folder / (name + ".png")).string());
    }
    return 0;
}
