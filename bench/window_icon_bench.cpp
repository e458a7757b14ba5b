// What the window's icon costs at start-up: the program's icon group made
// into the images a window manager is offered (the group's images up to 128
// pixels decoded, and the scaled sizes made), from nothing cached, as the
// first WM_SETICON does it; one panel picture at 32 pixels times the scale;
// and single images of the group (the 256-pixel one is a PNG).
//
// Build in Release and run: build/bench/window_icon_bench
#include <benchmark/benchmark.h>
#include <windows.h>

#include "resource.h"
#include "ui/resources/resources.h"
#include "ui/ui.h"

namespace {

using namespace velmora;

void BM_WindowIconImages(benchmark::State& state) {
    const double scale = static_cast<double>(state.range(0)) / 4.0;
    for (auto _ : state) {
        ui::forget_group_icons();
        HICON icon = ui::load_group_icon(IDR_MAINFRAME, ui::scaled(32, scale), ui::scaled(32, scale));
        auto images = ui::window_icon_images({icon}, scale);
        benchmark::DoNotOptimize(images.data());
    }
    ui::forget_group_icons();
}
BENCHMARK(BM_WindowIconImages)->Arg(4)->Arg(6)->Arg(8)->Unit(benchmark::kMicrosecond);

void BM_PanelPicture(benchmark::State& state) {
    const double scale = static_cast<double>(state.range(0)) / 4.0;
    for (auto _ : state) {
        ui::forget_group_icons();
        benchmark::DoNotOptimize(ui::load_group_icon(IDI_PANEL_ICON, ui::scaled(32, scale), ui::scaled(32, scale)));
    }
    ui::forget_group_icons();
}
BENCHMARK(BM_PanelPicture)->Arg(4)->Arg(5)->Arg(8)->Unit(benchmark::kMicrosecond);

// One image of the window's icon group at its own size, decoded: the share of each in the whole.
void BM_WindowIconImage(benchmark::State& state) {
    const int side = static_cast<int>(state.range(0));
    for (auto _ : state) {
        ui::forget_group_icons();
        benchmark::DoNotOptimize(ui::load_group_icon(IDR_MAINFRAME, side, side));
    }
    ui::forget_group_icons();
}
BENCHMARK(BM_WindowIconImage)->Arg(32)->Arg(128)->Arg(256)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
