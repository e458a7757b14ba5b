// One-pixel vertical lines are queued and written out later, row by row.
//
// Drawn one at a time, a column of a wide surface touches one cache line (and
// on large surfaces one page) per row; a screenful of columns walks the whole
// surface once per column. Queued, the same pixels go out in one top-to-bottom
// pass. The queue holds lines of one surface only and is written out before
// any other drawing or reading of pixels (flush_pending_drawing in
// dc_target.h), so nobody ever sees the difference.
#pragma once

#include <cstddef>
#include <cstdint>

#include "gdi/surface.h"

namespace velmora::gdi {

// Queues rows [first, last) of column x of `surface`, all inside the surface.
// A later line overwrites an earlier one where they share pixels, exactly as
// if each had been drawn when it was queued.
void defer_vertical_line(Surface& surface, int x, int first, int last, std::uint32_t pixel);

// Forgets the queued lines of `surface` without writing them: for a surface
// whose picture is about to be thrown away.
void discard_pending_drawing(const Surface& surface) noexcept;

// Above this many queued lines the queue is written out before taking more.
constexpr std::size_t kMaxPendingLines = 8192;

}  // namespace velmora::gdi
