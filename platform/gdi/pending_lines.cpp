#include "gdi/pending_lines.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

#include "gdi/dc_target.h"

namespace velmora::gdi {
namespace {

struct Line {
    int x;
    int first;
    int last;  // exclusive
    std::uint32_t pixel;
};

// `length` pixels from column x, taken from the band's row pattern at `offset`.
struct Run {
    int x;
    int length;
    std::size_t offset;
};

struct Queue {
    Surface* surface = nullptr;
    int width = 0;  // the surface's size when its first queued line came
    int height = 0;
    std::vector<Line> lines;  // in the order they were drawn

    // Working space of write_out, kept from one flush to the next.
    std::vector<std::uint64_t> starts;  // (first row << 32) | line index, sorted
    std::vector<std::uint64_t> ends;    // (last row << 32) | line index, sorted
    std::vector<std::uint32_t> active;  // lines covering the current band, unordered
    std::vector<std::uint32_t> slot;    // where each active line sits in `active`
    std::vector<std::uint64_t> keys;    // (column << 32) | line index of a band, sorted
    std::vector<std::uint32_t> pattern;
    std::vector<Run> runs;
};

// Never destroyed: surfaces that outlive static destruction still ask it about themselves.
Queue& queue() {
    static Queue* const instance = new Queue;
    return *instance;
}

std::uint64_t key(int high, std::size_t index) {
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(high)) << 32) | index;
}
int high_of(std::uint64_t k) { return static_cast<int>(k >> 32); }
std::uint32_t index_of(std::uint64_t k) { return static_cast<std::uint32_t>(k); }

// Lines usually come top to bottom and left to right, so the keys are often
// in order already; checking is far cheaper than sorting.
void sort_keys(std::vector<std::uint64_t>& keys) {
    if (!std::is_sorted(keys.begin(), keys.end())) std::sort(keys.begin(), keys.end());
}

// Rows [top, bottom) are crossed by the same active lines, so every one of
// them gets the same pixels: the row pattern is made once, the later line
// winning a shared column, and copied into each row in stretches.
void paint_band(Queue& q, int top, int bottom) {
    q.keys.clear();
    for (std::uint32_t index : q.active) q.keys.push_back(key(q.lines[index].x, index));
    sort_keys(q.keys);
    q.pattern.clear();
    q.runs.clear();
    for (std::size_t k = 0; k < q.keys.size(); ++k) {
        const int x = high_of(q.keys[k]);
        if (k + 1 < q.keys.size() && high_of(q.keys[k + 1]) == x) continue;  // drawn over later
        if (!q.runs.empty() && q.runs.back().x + q.runs.back().length == x) {
            ++q.runs.back().length;
        } else {
            q.runs.push_back(Run{x, 1, q.pattern.size()});
        }
        q.pattern.push_back(q.lines[index_of(q.keys[k])].pixel);
    }
    Surface& surface = *q.surface;
    for (int y = top; y < bottom; ++y) {
        std::uint32_t* row = surface.row(y);
        for (const Run& run : q.runs) {
            if (run.length == 1) {
                row[run.x] = q.pattern[run.offset];
            } else {
                std::memcpy(row + run.x, q.pattern.data() + run.offset, sizeof(std::uint32_t) * run.length);
            }
        }
    }
}

// Sweeps the rows top to bottom: at each row where a line starts or ends the
// set of lines crossing the rows changes; between two such rows it does not.
void write_out(Queue& q) {
    Surface& surface = *q.surface;
    const std::size_t n = q.lines.size();
    // A surface whose size changed behind our back has a new picture; the lines were on the old one.
    const bool intact = surface.width == q.width && surface.height == q.height &&
                        surface.pixels.size() == static_cast<std::size_t>(q.width) * static_cast<std::size_t>(q.height);
    if (intact) {
        q.starts.resize(n);
        q.ends.resize(n);
        for (std::size_t i = 0; i < n; ++i) {
            q.starts[i] = key(q.lines[i].first, i);
            q.ends[i] = key(q.lines[i].last, i);
        }
        sort_keys(q.starts);
        sort_keys(q.ends);
        q.active.clear();
        q.slot.resize(n);
        std::size_t next_start = 0;
        std::size_t next_end = 0;
        int y = high_of(q.starts.front());
        while (next_end < n) {
            for (; next_end < n && high_of(q.ends[next_end]) == y; ++next_end) {
                const std::uint32_t gone = index_of(q.ends[next_end]);
                const std::uint32_t moved = q.active.back();
                q.active[q.slot[gone]] = moved;
                q.slot[moved] = q.slot[gone];
                q.active.pop_back();
            }
            for (; next_start < n && high_of(q.starts[next_start]) == y; ++next_start) {
                const std::uint32_t index = index_of(q.starts[next_start]);
                q.slot[index] = static_cast<std::uint32_t>(q.active.size());
                q.active.push_back(index);
            }
            if (next_end == n) break;
            const int band_end = std::min(next_start < n ? high_of(q.starts[next_start]) : INT_MAX,
                                          high_of(q.ends[next_end]));
            if (!q.active.empty()) paint_band(q, y, band_end);
            y = band_end;
        }
    }
    q.lines.clear();
    q.surface = nullptr;
}

}  // namespace

void defer_vertical_line(Surface& surface, int x, int first, int last, std::uint32_t pixel) {
    follow_surfaces();
    Queue& q = queue();
    if (!q.lines.empty() && (q.surface != &surface || q.width != surface.width || q.height != surface.height ||
                             q.lines.size() >= kMaxPendingLines))
        write_out(q);
    if (q.lines.empty()) {
        q.surface = &surface;
        q.width = surface.width;
        q.height = surface.height;
    }
    // Room for writing out is taken before the line goes in, so that flushing
    // never allocates and so never fails. A band's pattern has at most one
    // pixel per line.
    if (q.lines.size() == q.lines.capacity()) q.lines.reserve(std::max<std::size_t>(64, 2 * q.lines.size()));
    if (q.starts.capacity() < q.lines.capacity()) {
        const std::size_t room = q.lines.capacity();
        q.starts.reserve(room);
        q.ends.reserve(room);
        q.active.reserve(room);
        q.slot.reserve(room);
        q.keys.reserve(room);
        q.pattern.reserve(room);
        q.runs.reserve(room);
    }
    q.lines.push_back(Line{x, first, last, pixel});
}

void discard_pending_drawing(const Surface& surface) noexcept {
    Queue& q = queue();
    if (q.surface != &surface) return;
    q.lines.clear();
    q.surface = nullptr;
}

void flush_pending_drawing() noexcept {
    Queue& q = queue();
    if (!q.lines.empty()) write_out(q);
}

}  // namespace velmora::gdi
