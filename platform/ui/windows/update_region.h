// A window's update region as a set of rectangles (client coordinates), so
// that validating part of it leaves exactly the rest waiting for WM_PAINT.
#pragma once

#include <windows.h>

#include <algorithm>
#include <cstddef>
#include <vector>

namespace velmora::ui {

class UpdateRegion {
public:
    bool empty() const { return rects_.empty(); }
    const std::vector<RECT>& rects() const { return rects_; }
    void clear() { rects_.clear(); }

    void add(const RECT& r) {
        if (is_empty(r)) return;
        for (const RECT& have : rects_)
            if (contains(have, r)) return;
        std::erase_if(rects_, [&r](const RECT& have) { return contains(r, have); });
        rects_.push_back(r);
        // A region cut into many pieces is kept as its bounding rectangle: painting
        // a little more than asked is harmless, an unbounded list is not.
        if (rects_.size() > kMostRects) rects_ = {bounds()};
    }

    void subtract(const RECT& cut) {
        std::vector<RECT> kept;
        for (const RECT& r : rects_) {
            RECT overlap{std::max(r.left, cut.left), std::max(r.top, cut.top), std::min(r.right, cut.right),
                         std::min(r.bottom, cut.bottom)};
            if (is_empty(overlap)) {
                kept.push_back(r);
                continue;
            }
            // What is left of r around the cut: the bands above and below it,
            // and the pieces to its left and right within its rows.
            push_if_any(kept, RECT{r.left, r.top, r.right, overlap.top});
            push_if_any(kept, RECT{r.left, overlap.bottom, r.right, r.bottom});
            push_if_any(kept, RECT{r.left, overlap.top, overlap.left, overlap.bottom});
            push_if_any(kept, RECT{overlap.right, overlap.top, r.right, overlap.bottom});
        }
        rects_ = std::move(kept);
    }

    RECT bounds() const {
        if (rects_.empty()) return RECT{};
        RECT b = rects_.front();
        for (const RECT& r : rects_) {
            b.left = std::min(b.left, r.left);
            b.top = std::min(b.top, r.top);
            b.right = std::max(b.right, r.right);
            b.bottom = std::max(b.bottom, r.bottom);
        }
        return b;
    }

private:
    static constexpr std::size_t kMostRects = 64;

    static bool is_empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }
    static bool contains(const RECT& outer, const RECT& inner) {
        return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
               inner.bottom <= outer.bottom;
    }
    static void push_if_any(std::vector<RECT>& out, const RECT& r) {
        if (!is_empty(r)) out.push_back(r);
    }

    std::vector<RECT> rects_;
};

}  // namespace velmora::ui
