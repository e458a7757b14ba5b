// How long a full repaint of the test pattern takes, against the floor of one
// plain fill of a surface of the same size.
//
//   BM_FullRepaint  the real program on the headless display, its main window
//                   sized to the screen; each iteration invalidates it and
//                   dispatches the paints that follow (the dialog's and its
//                   controls'), presents included, as the message loop does.
//   BM_PatternCalls the painter's drawing calls alone on a bare surface: one
//                   line per column in alternating pens and the three frames.
//   BM_PlainFill    one FillRect of the whole surface.
//
// Build in Release and run: build/bench/repaint_bench
#include <benchmark/benchmark.h>
#include <windows.h>

#include "display/headless/headless_display.h"
#include "framework/program_run.h"
#include "gdi/dc_target.h"
#include "ui/resources/resources.h"
#include "ui/ui.h"

namespace {

using namespace velmora;

void pump_paints() {
    MSG msg{};
    while (PeekMessageW(&msg, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE)) DispatchMessageW(&msg);
}

void BM_FullRepaint(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0));
    const int h = static_cast<int>(state.range(1));
    display::HeadlessDisplay display(w, h);
    // What is measured is the program's work: the headless display's own copy
    // of each presented picture stays out of it.
    display.keep_presented_frames(false);
    bool ran = false;
    display.then([&](display::HeadlessDisplay& d) {
        HWND hwnd = ui::top_level_windows().front();
        MoveWindow(hwnd, 0, 0, w, h, TRUE);
        pump_paints();
        RECT client{};
        GetClientRect(hwnd, &client);
        int presents = 0;
        d.on_present = [&](display::NativeWindow) { ++presents; };
        for (auto _ : state) {
            InvalidateRect(hwnd, nullptr, TRUE);
            pump_paints();
        }
        d.on_present = nullptr;
        state.counters["presents"] = benchmark::Counter(presents, benchmark::Counter::kAvgIterations);
        state.counters["client_w"] = client.right;
        state.counters["client_h"] = client.bottom;
        ran = true;
    });
    display.then([](display::HeadlessDisplay& d) { d.key(VK_ESCAPE); });
    framework::run_program(display);
    ui::reset_module_resources();
    if (!ran) state.SkipWithError("the program ended before its first wait for input");
}
BENCHMARK(BM_FullRepaint)->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMillisecond);

// A surface of its own with a device context over all of it.
class BareSurface {
public:
    BareSurface(int w, int h) {
        surface_.resize(w, h);
        dc_ = gdi::create_dc(gdi::DcTarget{&surface_, 0, 0, pixels::PixelRect{0, 0, w, h}, nullptr});
    }
    ~BareSurface() { gdi::delete_dc(dc_); }
    BareSurface(const BareSurface&) = delete;
    BareSurface& operator=(const BareSurface&) = delete;
    HDC dc() const { return dc_; }
    const std::uint32_t* pixels() const { return surface_.pixels.data(); }

private:
    pixels::Surface surface_;
    HDC dc_ = nullptr;
};

void frame(HDC dc, HPEN pen, int left, int top, int right, int bottom) {
    HGDIOBJ previous = SelectObject(dc, pen);
    MoveToEx(dc, left, top, nullptr);
    LineTo(dc, right, top);
    LineTo(dc, right, bottom);
    LineTo(dc, left, bottom);
    LineTo(dc, left, top);
    SelectObject(dc, previous);
}

void BM_PatternCalls(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0));
    const int h = static_cast<int>(state.range(1));
    BareSurface bare(w, h);
    HPEN white = CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
    HPEN black = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
    HPEN red = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    HPEN green = CreatePen(PS_SOLID, 1, RGB(0, 255, 0));
    for (auto _ : state) {
        HGDIOBJ original = GetCurrentObject(bare.dc(), OBJ_PEN);
        for (int x = 0; x < w; x += 2) {
            SelectObject(bare.dc(), white);
            MoveToEx(bare.dc(), x, 0, nullptr);
            LineTo(bare.dc(), x, h);
            SelectObject(bare.dc(), black);
            MoveToEx(bare.dc(), x + 1, 0, nullptr);
            LineTo(bare.dc(), x + 1, h);
        }
        SelectObject(bare.dc(), original);
        frame(bare.dc(), red, 0, 0, w - 1, h - 1);
        frame(bare.dc(), white, 1, 1, w - 2, h - 2);
        frame(bare.dc(), green, 2, 2, w - 3, h - 3);
        gdi::flush_pending_drawing();
        benchmark::DoNotOptimize(bare.pixels());
        benchmark::ClobberMemory();
    }
    for (HPEN pen : {white, black, red, green}) DeleteObject(pen);
}
BENCHMARK(BM_PatternCalls)->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMillisecond);

void BM_PlainFill(benchmark::State& state) {
    BareSurface bare(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    const RECT all{0, 0, static_cast<LONG>(state.range(0)), static_cast<LONG>(state.range(1))};
    auto brush = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    for (auto _ : state) {
        FillRect(bare.dc(), &all, brush);
        gdi::flush_pending_drawing();
        benchmark::DoNotOptimize(bare.pixels());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PlainFill)->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
