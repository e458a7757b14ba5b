// Loading the font configuration (fontconfig's files and caches) ahead of
// the first text: it costs as much as the rest of start-up, and most of it
// can run while the display is being opened.
#pragma once

namespace velmora::gdi {

// Starts loading the configuration on a thread of its own. Called once, at
// process start, before anything else of this layer.
void begin_loading_font_configuration();

// Waits until the configuration that began loading is ready (at once if
// none did). Fonts are matched only after this; every path out of the
// program that began loading passes here too.
void finish_loading_font_configuration();

}  // namespace velmora::gdi
