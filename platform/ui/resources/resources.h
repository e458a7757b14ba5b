// What the resources room offers the other rooms: the reader of compiled
// resources (resource_file.h, with its bounded byte reader), the program's
// resource module as the resource calls see it, and the user-interface
// language that picks among a resource's languages.
#pragma once

#include <cstdint>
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

// The user-interface language: LANGUAGE, LC_ALL, LC_MESSAGES, LANG, first set one wins.
std::uint16_t ui_language();

}  // namespace velmora::ui
