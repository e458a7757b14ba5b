// What the command line asks of the program before any display is opened.
// The entry point reads it first: a request for the usage text or the
// version is answered on stdout and ends the program; any other argument is
// ignored, so that nothing that starts the program today stops doing so.
#pragma once

#include <span>
#include <string_view>

namespace velmora::framework {

enum class CommandLineRequest { start, usage, version };

struct CommandLine {
    CommandLineRequest request = CommandLineRequest::start;
    bool verbose = false;  // tell on stderr what the platform finds and does
};

// Reads the arguments after the program's name. --help (-h) asks for the
// usage text and --version (-V) for the version, the first of them given
// winning; --verbose (-v) asks for what the platform finds and does on
// stderr; "--" ends the options, and everything else is ignored.
CommandLine parse_command_line(std::span<const char* const> arguments);

// Supplied by the program, which owns its words: the usage text and the
// version line, each ending with a line feed.
std::string_view program_usage_text();
std::string_view program_version_text();

}  // namespace velmora::framework
