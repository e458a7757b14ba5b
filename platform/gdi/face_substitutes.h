// Face names that dialog templates and LOGFONTs use are the platform's own and
// are rarely installed here. Each known name maps to the families, in order of
// preference, that have its character on Linux: a proportional face stays
// proportional and a fixed-pitch one fixed.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace velmora::gdi {

// The families to try after `face` itself (a UTF-8 family name, compared
// without regard to case); empty for a face we know nothing about.
const std::vector<std::string>& face_substitutes(std::string_view face);

}  // namespace velmora::gdi
