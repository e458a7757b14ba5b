// What the resources room offers the other rooms: the reader of compiled
// resources (resource_file.h, with its bounded byte reader), the program's
// resource module as the resource calls see it, and the user-interface
// language that picks among a resource's languages.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "gdi/icon_bitmap.h"
#include "ui/resources/resource_bytes.h"
#include "ui/resources/resource_file.h"

namespace velmora::ui {

// The resources that FindResourceW, LoadStringW and LoadIconW read: those of
// the module image unless a test has put others in their place (reset puts
// the image's back). A program without an image has no resources.
const res::ResourceFile& module_resources();
void set_module_resources(res::ResourceFile file);
void reset_module_resources();
// The program's compiled resources (a .res image), which its entry point
// registers before the program runs; read when first needed, and kept
// where they are, so they must live as long as the program.
void set_module_image(std::span<const std::uint8_t> image);

// The languages a resource is looked for in, best first: the user-interface
// language, then neutral.
std::vector<std::uint16_t> resource_languages();

// A shared icon of the program's icon group `id` at width x height, made from
// the group's nearest image at least that large (icon_sizing.h); nullptr
// without such a group. Icons live until the resources are replaced, when
// forget_group_icons frees them.
HICON load_group_icon(std::uint16_t id, int width, int height);
void forget_group_icons();
// The images the desktop may pick from for a window that has these
// icons, in their order and one of each size: for an icon of a group, the
// group at 16, 32 and 48 times the scale and at the sizes of its own images
// up to 128 pixels, smallest first; for any other icon, its one image.
std::vector<gdi::IconBitmap> window_icon_images(const std::vector<HICON>& icons, double scale);
// Whether two icons give the desktop the same images: one icon, or two of one group.
bool same_icon_images(HICON a, HICON b);

// The bytes of a resource by the pointer LockResource gave for it; empty if
// the pointer is not the start of a known resource.
std::span<const std::uint8_t> resource_block(const void* data);
// Makes a block built in memory (a template of the platform's own) known to resource_block.
void register_block(std::span<const std::uint8_t> block);
void unregister_block(const void* data);

// The user-interface language, read from the environment as gettext reads
// it: the locale of messages is LC_ALL, else LC_MESSAGES, else LANG (C when
// none is set); unless that locale is C or POSIX, LANGUAGE (a colon-separated
// list) takes its place. The first entry whose language code (what comes
// before '_', '.' or '@') is one the program has wins: "ja" Japanese, "en"
// English; an entry C or POSIX, or the end of the list, means English. A
// language passed over (below) gives English too.
std::uint16_t ui_language();
// The same for an environment that `lookup` reads (nullptr: not set).
using EnvironmentLookup = std::function<const char*(const char* name)>;
std::uint16_t ui_language_for(const EnvironmentLookup& lookup);

// A language whose captions the installed fonts cannot show is passed over:
// ui_language() gives English in its place, as for a language the program
// lacks. Decided when the platform starts, before any resource is read.
void pass_over_language(std::uint16_t language);
void clear_passed_over_languages();

}  // namespace velmora::ui
