// What a brush handle paints with.
#pragma once

#include <windows.h>

#include <optional>

#include "gdi/object_table.h"

namespace velmora::gdi {

// A brush from the object table, or a system colour index plus one in place of
// a brush (as window classes give their background). Nothing for anything else.
std::optional<BrushData> resolve_brush(HBRUSH brush);

}  // namespace velmora::gdi
