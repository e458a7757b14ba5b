// Access to the resource image that embedded_resources.S places in the binary.

#include "embedded_resources.h"

extern "C" {
extern const std::uint8_t velmora_resource_image_begin[];
extern const std::uint8_t velmora_resource_image_end[];
}

namespace velmora::res {

std::span<const std::uint8_t> embedded_resource_image() {
    return {velmora_resource_image_begin, velmora_resource_image_end};
}

}  // namespace velmora::res
