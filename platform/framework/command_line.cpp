#include "framework/command_line.h"

#include <array>

namespace velmora::framework {

namespace {

// One row per option, so that another (a verbose switch) is one more row and
// one more field of CommandLine.
struct Option {
    std::string_view long_name;
    std::string_view short_name;
    void (*apply)(CommandLine&);
};

void ask(CommandLine& line, CommandLineRequest request) {
    if (line.request == CommandLineRequest::start) line.request = request;
}

constexpr std::array kOptions{
    Option{"--help", "-h", [](CommandLine& line) { ask(line, CommandLineRequest::usage); }},
    Option{"--version", "-V", [](CommandLine& line) { ask(line, CommandLineRequest::version); }},
    Option{"--verbose", "-v", [](CommandLine& line) { line.verbose = true; }},
};

}  // namespace

CommandLine parse_command_line(std::span<const char* const> arguments) {
    CommandLine line;
    for (const char* argument : arguments) {
        if (argument == nullptr) continue;
        const std::string_view text = argument;
        if (text == "--") break;
        for (const Option& option : kOptions)
            if (text == option.long_name || text == option.short_name) option.apply(line);
    }
    return line;
}

}  // namespace velmora::framework
