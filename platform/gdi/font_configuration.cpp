#include "gdi/font_configuration.h"

#include <fontconfig/fontconfig.h>

#include <mutex>
#include <thread>

namespace velmora::gdi {

namespace {

// fontconfig loads its configuration on first use; two first uses at once
// would both load it, so the loader is waited for rather than raced.
// Never destroyed: a program that ends without ever matching a font must
// not be ended by a joinable thread's destructor.
std::mutex g_guard;
std::thread* g_loader = new std::thread;

}  // namespace

void begin_loading_font_configuration() {
    std::lock_guard lock(g_guard);
    if (g_loader->joinable()) return;
    try {
        *g_loader = std::thread([] { FcInit(); });
    } catch (const std::system_error&) {
        // No thread to be had: the first match loads it instead.
    }
}

void finish_loading_font_configuration() {
    std::lock_guard lock(g_guard);
    if (g_loader->joinable()) g_loader->join();
}

}  // namespace velmora::gdi
