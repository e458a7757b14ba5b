// The program's resources, registered before any test runs, as the entry
// point registers them before the program runs.
#include "embedded_resources.h"
#include "ui/resources/resources.h"

namespace {

const bool registered = [] {
    velmora::ui::set_module_image(velmora::res::embedded_resource_image());
    return true;
}();

}  // namespace
