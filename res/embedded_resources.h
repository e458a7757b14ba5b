// The program's compiled resources (velmora.res), embedded in the binary
// byte for byte; the entry point hands them to the platform.
#pragma once

#include <cstdint>
#include <span>

namespace velmora::res {

std::span<const std::uint8_t> embedded_resource_image();

}  // namespace velmora::res
