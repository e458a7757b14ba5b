// What the resources room offers the other rooms: the reader of compiled
// resources (resource_file.h, with its bounded byte reader), the program's
// resource module as the resource calls see it, and the user-interface
// language that picks among a resource's languages.
#pragma once

#include <cstdint>
#include <functional>
#include <span>

#include "ui/resources/resource_bytes.h"
#include "ui/resources/resource_file.h"

namespace velmora::ui {

// The resources that FindResourceW, LoadStringW and LoadIconW read: the
// embedded ones unless a test has put others in their place.
const res::ResourceFile& module_resources();
void set_module_resources(res::ResourceFile file);
void reset_module_resources();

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
