// Queued vertical lines: whatever the interleaving with other drawing, reads,
// device contexts and surfaces, the pixels are those of drawing each call at
// once.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "gdi/icon_bitmap.h"
#include "gdi/pending_lines.h"
#include "unit/gdi_test_support.h"

namespace velmora::gdi {
namespace {

using testing::kUntouched;
using testing::TestCanvas;

// One call of a drawing script. Coordinates are logical, for device context `dc`.
struct Op {
    enum Kind { line, fill, set_pixel, get_pixel } kind;
    int dc;
    int x0, y0, x1, y1;
    COLORREF colour = 0;
};

Op line(int dc, int x0, int y0, int x1, int y1, COLORREF colour) { return {Op::line, dc, x0, y0, x1, y1, colour}; }
Op fill(int dc, int left, int top, int right, int bottom, COLORREF colour) {
    return {Op::fill, dc, left, top, right, bottom, colour};
}
Op set_pixel(int dc, int x, int y, COLORREF colour) { return {Op::set_pixel, dc, x, y, 0, 0, colour}; }
Op get_pixel(int dc, int x, int y) { return {Op::get_pixel, dc, x, y, 0, 0, 0}; }

struct Place {
    int origin_x;
    int origin_y;
    PixelRect clip;
};

// The same calls drawn the plain way: one pixel at a time, in call order.
class Reference {
public:
    Reference(int width, int height) : width_(width), height_(height), pixels_(width * height, kUntouched) {}

    void line(const Place& p, const Op& op) {
        // Axis-aligned only: from the start up to but not including the end.
        const int dx = (op.x1 > op.x0) - (op.x1 < op.x0);
        const int dy = (op.y1 > op.y0) - (op.y1 < op.y0);
        for (int x = op.x0, y = op.y0; x != op.x1 || y != op.y1; x += dx, y += dy) put(p, x, y, op.colour);
    }
    void fill(const Place& p, const Op& op) {
        for (int y = op.y0; y < op.y1; ++y)
            for (int x = op.x0; x < op.x1; ++x) put(p, x, y, op.colour);
    }
    void put(const Place& p, int x, int y, COLORREF colour) {
        if (std::uint32_t* pixel = find(p, x, y)) *pixel = pixel_from_colorref(colour);
    }
    COLORREF get(const Place& p, int x, int y) {
        const std::uint32_t* pixel = find(p, x, y);
        return pixel ? colorref_from_pixel(*pixel) : CLR_INVALID;
    }
    std::uint32_t at(int x, int y) const { return pixels_[static_cast<std::size_t>(y * width_ + x)]; }

private:
    std::uint32_t* find(const Place& p, int x, int y) {
        const int sx = x + p.origin_x;
        const int sy = y + p.origin_y;
        if (sx < p.clip.left || sx >= p.clip.right || sy < p.clip.top || sy >= p.clip.bottom) return nullptr;
        if (sx < 0 || sx >= width_ || sy < 0 || sy >= height_) return nullptr;
        return &pixels_[static_cast<std::size_t>(sy * width_ + sx)];
    }
    int width_;
    int height_;
    std::vector<std::uint32_t> pixels_;
};

// A surface with several device contexts on it and a pen for every colour used.
class Scene {
public:
    Scene(int width, int height, const std::vector<Place>& places) {
        surface_.resize(width, height);
        surface_.pixels.assign(surface_.pixels.size(), kUntouched);
        for (const Place& p : places) {
            dcs_.push_back(create_dc(DcTarget{&surface_, p.origin_x, p.origin_y, p.clip, nullptr}));
            places_.push_back(p);
        }
    }
    ~Scene() {
        for (HDC dc : dcs_) delete_dc(dc);
        for (const auto& [colour, pen] : pens_) DeleteObject(pen);
        for (const auto& [colour, brush] : brushes_) DeleteObject(brush);
    }
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // Runs the calls on the device contexts and on the reference; GetPixel
    // must already agree with the reference when it is called.
    void run(const std::vector<Op>& ops, Reference& reference) {
        for (std::size_t i = 0; i < ops.size(); ++i) {
            const Op& op = ops[i];
            const HDC dc = dcs_[static_cast<std::size_t>(op.dc)];
            const Place& place = places_[static_cast<std::size_t>(op.dc)];
            switch (op.kind) {
                case Op::line:
                    SelectObject(dc, pen(op.colour));
                    MoveToEx(dc, op.x0, op.y0, nullptr);
                    LineTo(dc, op.x1, op.y1);
                    reference.line(place, op);
                    break;
                case Op::fill: {
                    const RECT rect{op.x0, op.y0, op.x1, op.y1};
                    FillRect(dc, &rect, brush(op.colour));
                    reference.fill(place, op);
                    break;
                }
                case Op::set_pixel:
                    SetPixel(dc, op.x0, op.y0, op.colour);
                    reference.put(place, op.x0, op.y0, op.colour);
                    break;
                case Op::get_pixel:
                    EXPECT_EQ(GetPixel(dc, op.x0, op.y0), reference.get(place, op.x0, op.y0))
                        << "GetPixel(" << op.x0 << ", " << op.y0 << ") at call " << i;
                    break;
            }
        }
        for (HDC dc : dcs_) SelectObject(dc, GetStockObject(BLACK_PEN));
    }

    Surface& surface() { return surface_; }

private:
    HPEN pen(COLORREF colour) {
        auto& pen = pens_[colour];
        if (!pen) pen = CreatePen(PS_SOLID, 1, colour);
        return pen;
    }
    HBRUSH brush(COLORREF colour) {
        auto& brush = brushes_[colour];
        if (!brush) brush = CreateSolidBrush(colour);
        return brush;
    }

    Surface surface_;
    std::vector<HDC> dcs_;
    std::vector<Place> places_;
    std::map<COLORREF, HPEN> pens_;
    std::map<COLORREF, HBRUSH> brushes_;
};

// Every pixel of the surface against the reference; the first few mismatches are named.
::testing::AssertionResult same_pixels(const Surface& surface, const Reference& reference) {
    flush_pending_drawing();
    int bad = 0;
    std::string where;
    for (int y = 0; y < surface.height; ++y) {
        for (int x = 0; x < surface.width; ++x) {
            if (surface.at(x, y) == reference.at(x, y)) continue;
            if (++bad <= 5) where += " (" + std::to_string(x) + "," + std::to_string(y) + ")";
        }
    }
    if (bad == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << bad << " pixels differ, first at" << where;
}

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

constexpr int kWidth = 16;
constexpr int kHeight = 10;
const PixelRect kWhole{0, 0, kWidth, kHeight};

// The test pattern: a column per x in alternating pens, then a closed frame.
std::vector<Op> pattern(int dc, int width, int height, COLORREF border) {
    std::vector<Op> ops;
    for (int x = 0; x < width; ++x) ops.push_back(line(dc, x, 0, x, height, x % 2 ? kBlack : kWhite));
    ops.push_back(line(dc, 0, 0, width - 1, 0, border));
    ops.push_back(line(dc, width - 1, 0, width - 1, height - 1, border));
    ops.push_back(line(dc, width - 1, height - 1, 0, height - 1, border));
    ops.push_back(line(dc, 0, height - 1, 0, 0, border));
    return ops;
}

std::vector<Op> concat(std::vector<std::vector<Op>> parts) {
    std::vector<Op> all;
    for (auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

struct Interleaving {
    const char* name;
    std::vector<Place> places;
    std::vector<Op> ops;
};

TEST(GdiPendingLines, InterleavingsDrawWhatImmediateDrawingDraws) {
    const Place whole{0, 0, kWhole};
    const Place inset{3, 2, PixelRect{2, 1, 11, 8}};  // moved origin, clip inside the surface
    const std::vector<Interleaving> cases = {
        {"columns then a frame over them", {whole}, pattern(0, kWidth, kHeight, kRed)},
        {"frame then columns over it", {whole},
         concat({{line(0, 0, 0, kWidth - 1, 0, kRed), line(0, kWidth - 1, 0, kWidth - 1, kHeight - 1, kRed),
                  line(0, kWidth - 1, kHeight - 1, 0, kHeight - 1, kRed), line(0, 0, kHeight - 1, 0, 0, kRed)},
                 {line(0, 3, 0, 3, kHeight, kGreen), line(0, 4, kHeight, 4, -1, kBlue)}})},
        {"overlapping vertical lines in different colours", {whole},
         {line(0, 5, 0, 5, 10, kRed), line(0, 5, 2, 5, 6, kGreen), line(0, 5, 8, 5, 3, kBlue),
          line(0, 5, 4, 5, 5, kWhite), line(0, 6, 9, 6, 1, kRed), line(0, 6, 0, 6, 3, kGreen),
          line(0, 5, 7, 5, 9, kRed), line(0, 6, 2, 6, 8, kBlack), line(0, 5, 2, 5, 3, kGreen)}},
        {"two device contexts on one surface", {whole, inset},
         {line(0, 4, 0, 4, 10, kRed), line(1, 1, -5, 1, 20, kGreen), line(0, 5, 9, 5, 0, kBlue),
          line(1, 2, 0, 2, 4, kWhite), line(0, 4, 3, 4, 6, kBlack), line(1, 6, 7, 6, -1, kRed),
          line(1, 0, 0, 5, 0, kBlue), line(0, 4, 0, 4, 2, kGreen), line(1, 1, 1, 1, 3, kBlack)}},
        {"GetPixel between lines", {whole, inset},
         {line(0, 2, 0, 2, 10, kRed), get_pixel(0, 2, 5), get_pixel(1, -1, 3), line(1, -1, 0, -1, 5, kGreen),
          get_pixel(0, 2, 1), get_pixel(0, 2, 6), get_pixel(1, -1, 6), line(0, 2, 9, 2, 4, kBlue),
          get_pixel(1, -1, 4), get_pixel(0, 3, 3), get_pixel(1, 20, 3)}},
        {"fills and single pixels between lines", {whole, inset},
         {line(0, 7, 0, 7, 10, kRed), line(0, 8, 0, 8, 10, kGreen), fill(1, 3, 1, 6, 4, kBlue),
          line(0, 8, 2, 8, 5, kWhite), set_pixel(0, 8, 3, kRed), line(1, 5, 0, 5, 2, kBlack),
          set_pixel(1, 5, 1, kGreen), fill(0, 0, 0, 2, 2, kBlack), line(0, 1, 1, 1, 9, kRed),
          get_pixel(0, 1, 1)}},
        {"lines outside, along and across the clip", {whole, inset},
         {line(0, -1, 0, -1, 10, kRed), line(0, kWidth, 0, kWidth, 10, kRed), line(1, 9, 0, 9, 10, kGreen),
          line(1, -2, 0, -2, 10, kGreen), line(1, 0, -100, 0, -2, kBlue), line(1, 0, 7, 0, 100, kBlue),
          line(0, 3, 4, 3, 4, kWhite), line(0, 3, -100000, 3, 100000, kBlue),
          line(1, 7, 5, 7, -30, kRed)}},
    };
    for (const Interleaving& c : cases) {
        SCOPED_TRACE(c.name);
        Reference reference(kWidth, kHeight);
        Scene scene(kWidth, kHeight, c.places);
        scene.run(c.ops, reference);
        EXPECT_TRUE(same_pixels(scene.surface(), reference));
    }
}

// More lines than the queue holds at once, all over the same few columns, so
// that the later ones must still win after the queue has been written out.
TEST(GdiPendingLines, LongRunsOfLinesKeepTheirOrderAcrossFlushes) {
    const COLORREF colours[] = {kRed, kGreen, kBlue, kWhite, kBlack, RGB(1, 2, 3), RGB(200, 100, 50)};
    std::vector<Op> ops;
    const int count = static_cast<int>(2 * kMaxPendingLines + 37);
    for (int i = 0; i < count; ++i) {
        const int x = (i * 7) % kWidth;
        const int y0 = (i * 3) % kHeight;
        const int y1 = (i * 5 + 4) % (kHeight + 3) - 1;
        ops.push_back(line(0, x, y0, x, y1, colours[i % 7]));
    }
    Reference reference(kWidth, kHeight);
    Scene scene(kWidth, kHeight, {{0, 0, kWhole}});
    scene.run(ops, reference);
    EXPECT_TRUE(same_pixels(scene.surface(), reference));
}

// Lines on two surfaces in turn, each drawn over what the other's lines left.
TEST(GdiPendingLines, LinesAlternatingBetweenSurfacesLandOnTheirOwn) {
    Reference first_reference(kWidth, kHeight);
    Reference second_reference(kWidth, kHeight);
    Scene first(kWidth, kHeight, {{0, 0, kWhole}});
    Scene second(kWidth, kHeight, {{1, 0, kWhole}});
    for (int x = 0; x < kWidth; ++x) {
        first.run({line(0, x, 0, x, kHeight - x % 3, x % 2 ? kRed : kGreen)}, first_reference);
        second.run({line(0, x, kHeight, x, x % 4, x % 2 ? kBlue : kWhite)}, second_reference);
    }
    EXPECT_TRUE(same_pixels(first.surface(), first_reference));
    EXPECT_TRUE(same_pixels(second.surface(), second_reference));
}

// Calls whose pixels are tedious to state by hand (text, icons, sloped lines,
// inverting outlines) are checked against the same calls with the queue
// written out after each one, which is drawing at once.
TEST(GdiPendingLines, EveryOtherDrawingCallGoesOverTheQueuedLines) {
    const HICON icon = register_icon(IconBitmap{3, 3, std::vector<std::uint32_t>(9, 0x80FF8040)});
    ASSERT_NE(icon, nullptr);
    const HPEN red = CreatePen(PS_SOLID, 1, kRed);
    auto columns = [](HDC dc, int from, int to) {
        for (int x = from; x < to; ++x) {
            MoveToEx(dc, x, x % 2 ? 0 : 24, nullptr);
            LineTo(dc, x, x % 2 ? 24 : 0);
        }
    };
    const std::vector<std::pair<const char*, std::function<void(HDC)>>> calls = {
        {"DrawTextW", [](HDC dc) {
             RECT rect{1, 1, 40, 20};
             DrawTextW(dc, L"Ag&x", -1, &rect, DT_SINGLELINE);
         }},
        {"DrawIconEx", [icon](HDC dc) { DrawIconEx(dc, 4, 5, icon, 6, 6, 0, nullptr, DI_NORMAL); }},
        {"DrawIcon", [icon](HDC dc) { DrawIcon(dc, 10, 2, icon); }},
        {"sloped LineTo", [](HDC dc) {
             MoveToEx(dc, 0, 0, nullptr);
             LineTo(dc, 30, 17);
         }},
        {"horizontal LineTo", [](HDC dc) {
             MoveToEx(dc, 2, 7, nullptr);
             LineTo(dc, 25, 7);
         }},
        {"DrawFocusRect", [](HDC dc) {
             const RECT rect{3, 3, 20, 12};
             DrawFocusRect(dc, &rect);
         }},
        {"FrameRect", [](HDC dc) {
             const RECT rect{5, 2, 9, 20};
             FrameRect(dc, &rect, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
         }},
    };
    for (const auto& [name, call] : calls) {
        SCOPED_TRACE(name);
        std::vector<std::uint32_t> pictures[2];
        for (const bool at_once : {false, true}) {
            TestCanvas canvas(32, 24);
            SetBkMode(canvas.dc, OPAQUE);
            SelectObject(canvas.dc, red);
            auto settle = [&] {
                if (at_once) flush_pending_drawing();
            };
            columns(canvas.dc, 0, 32);
            settle();
            call(canvas.dc);
            settle();
            columns(canvas.dc, 8, 14);
            settle();
            call(canvas.dc);
            settle();
            SelectObject(canvas.dc, GetStockObject(BLACK_PEN));
            canvas.at(0, 0);  // writes out what is left
            pictures[at_once] = canvas.surface.pixels;
        }
        EXPECT_EQ(pictures[0], pictures[1]);
        EXPECT_NE(pictures[0], std::vector<std::uint32_t>(pictures[0].size(), kUntouched));
    }
    DeleteObject(red);
    unregister_icon(icon);
}

// Code that reads Surface::pixels itself sees the lines once the device
// context is freed, once another is made, or on a copy of the surface.
TEST(GdiPendingLines, DeviceContextsAndCopiesWriteTheLinesOut) {
    struct Step {
        const char* name;
        std::function<void(Surface&, HDC&)> after_line;
    };
    const std::vector<Step> steps = {
        {"delete_dc", [](Surface&, HDC& dc) {
             delete_dc(dc);
             dc = nullptr;
         }},
        {"create_dc", [](Surface& surface, HDC&) {
             Surface other;
             other.resize(1, 1);
             delete_dc(create_dc(DcTarget{&other, 0, 0, PixelRect{0, 0, 1, 1}, nullptr}));
             (void)surface;
         }},
        {"copy", [](Surface& surface, HDC&) { surface = Surface(surface); }},
        {"move", [](Surface& surface, HDC& dc) {
             Surface moved(std::move(surface));
             delete_dc(dc);  // its target is the moved-from surface
             dc = nullptr;
             surface = std::move(moved);
         }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        Surface surface;
        surface.resize(4, 3);
        HDC dc = create_dc(DcTarget{&surface, 0, 0, PixelRect{0, 0, 4, 3}, nullptr});
        SelectObject(dc, GetStockObject(WHITE_PEN));
        MoveToEx(dc, 2, 0, nullptr);
        LineTo(dc, 2, 3);
        step.after_line(surface, dc);
        // Straight from the vector, without flushing first.
        ASSERT_EQ(surface.pixels.size(), 12u);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 4; ++x)
                EXPECT_EQ(surface.pixels[static_cast<std::size_t>(y * 4 + x)], x == 2 ? 0xFFFFFFu : 0u) << x << "," << y;
        if (dc) delete_dc(dc);
    }
}

// A surface resized or destroyed with lines queued for it: the lines go with
// its old picture, and nothing is written where it used to be.
TEST(GdiPendingLines, ResizedOrDestroyedSurfaceTakesItsLinesWithIt) {
    auto doomed = std::make_unique<Surface>();
    doomed->resize(64, 64);
    HDC doomed_dc = create_dc(DcTarget{doomed.get(), 0, 0, PixelRect{0, 0, 64, 64}, nullptr});
    SelectObject(doomed_dc, GetStockObject(WHITE_PEN));
    for (int x = 0; x < 64; ++x) {
        MoveToEx(doomed_dc, x, 0, nullptr);
        LineTo(doomed_dc, x, 64);
    }
    doomed->resize(3, 2);
    for (std::uint32_t p : doomed->pixels) EXPECT_EQ(p, 0u);
    MoveToEx(doomed_dc, 1, 0, nullptr);
    LineTo(doomed_dc, 1, 64);  // the DC's clip is still the old size; the surface bounds hold
    doomed.reset();            // the DC now points at freed memory and must not be written through again
    TestCanvas canvas(3, 3);
    const RECT all{0, 0, 3, 3};
    FillRect(canvas.dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    EXPECT_EQ(canvas.picture(), "###\n###\n###\n");
    // Freeing the DC touches only the object table, not the surface.
    EXPECT_TRUE(delete_dc(doomed_dc));
}

}  // namespace
}  // namespace velmora::gdi
