// The program's entry point: answers --help and --version without a display,
// makes the process safe to talk to a display server in, opens the display, runs
// the application object and closes the display again. Every way out that is
// not the program's own choice says why in one line and ends with status 1.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "display/display.h"
#include "display/display_choice.h"
#include "display/report.h"
#include "embedded_resources.h"
#include "framework/command_line.h"
#include "framework/program_run.h"
#include "gdi/font_configuration.h"
#include "ui/resources/resources.h"

namespace {

// A server that accepts the connection and then never answers (a stopped
// one) would hold start-up forever.
constexpr unsigned kStartupAnswerSeconds = 5;
// The line for the display being opened. It is written into the one the
// handler does not read, then made current, so the handler never sees half a line.
char g_stalled_lines[2][512];
volatile sig_atomic_t g_stalled_line = 0;

void name_stalled_display(const std::string& what) {
    const int next = 1 - g_stalled_line;
    std::snprintf(g_stalled_lines[next], sizeof g_stalled_lines[next],
                  "velmora: %s accepted the connection but did not answer within %u seconds\n", what.c_str(),
                  kStartupAnswerSeconds);
    g_stalled_line = next;
}

// Started with one of the standard descriptors closed (`2>&-`), the next
// file opened takes its number: the display connection would become stderr,
// and a library's error line would be written into the display's stream.
void open_standard_descriptors() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) != -1) continue;
        const int opened = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        if (opened >= 0 && opened != fd) {
            dup2(opened, fd);
            close(opened);
        }
    }
}

void give_up_on_stalled_server(int) {
    const char* line = g_stalled_lines[g_stalled_line];
    const ssize_t written = write(STDERR_FILENO, line, std::strlen(line));
    (void)written;
    _exit(1);
}

// Each display tried has the whole time to answer: one that gives up on
// its own (a silent compositor) leaves the next its full share.
void name_and_rearm(const std::string& what) {
    name_stalled_display(what);
    alarm(kStartupAnswerSeconds);
}

// The chooser names each display as it connects to it; until then the line is neutral.
void arm_startup_watchdog() {
    name_stalled_display("the display");
    velmora::display::set_connection_notice(name_and_rearm);
    struct sigaction action {};
    action.sa_handler = give_up_on_stalled_server;
    sigaction(SIGALRM, &action, nullptr);
    alarm(kStartupAnswerSeconds);
}

void disarm_startup_watchdog() {
    alarm(0);
    signal(SIGALRM, SIG_DFL);
    velmora::display::set_connection_notice(nullptr);
}

// Prints an answer to the command line; a standard output that cannot take
// it (a full disk, a closed pipe) is a failure, as for any tool.
int print_answer(std::string_view text) {
    if (std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0) return 0;
    std::fprintf(stderr, "velmora: cannot write to standard output: %s\n", std::strerror(errno));
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    open_standard_descriptors();
    // Before anything else starts: an answer needs no display and no fonts.
    using velmora::framework::CommandLineRequest;
    const auto command_line =
        velmora::framework::parse_command_line(std::span<const char* const>(argv + std::min(argc, 1), argv + argc));
    if (command_line.request == CommandLineRequest::usage)
        return print_answer(velmora::framework::program_usage_text());
    if (command_line.request == CommandLineRequest::version)
        return print_answer(velmora::framework::program_version_text());
    // Switched on before the font configuration's thread starts, which may report too.
    velmora::display::set_verbose(command_line.verbose);
    // A server that goes away is noticed as a lost connection, not as a signal that kills silently.
    signal(SIGPIPE, SIG_IGN);
    // The font configuration loads while the display opens: both mostly wait.
    velmora::gdi::begin_loading_font_configuration();
    arm_startup_watchdog();
    std::string error;
    auto display = velmora::display::open_default_display(error);
    disarm_startup_watchdog();
    if (!display) {
        velmora::gdi::finish_loading_font_configuration();
        std::fprintf(stderr, "velmora: %s\n", error.c_str());
        return 1;
    }
    // The program's own resources, as the loader would find them in its module.
    velmora::ui::set_module_image(velmora::res::embedded_resource_image());
    std::string failure;
    const int code = velmora::framework::run_program(
        *display, std::vector<std::string>(argv + std::min(argc, 1), argv + argc), &failure);
    if (const std::string lost = display->fatal_error(); !lost.empty()) {
        std::fprintf(stderr, "velmora: %s\n", lost.c_str());
        return 1;
    }
    if (!failure.empty()) std::fprintf(stderr, "velmora: %s\n", failure.c_str());
    return code;
}
