// The command line as the entry point reads it before any display opens.
#include <gtest/gtest.h>

#include <vector>

#include "framework/command_line.h"

namespace {

using velmora::framework::CommandLineRequest;
using velmora::framework::parse_command_line;

struct Case {
    const char* name;
    // Holds no program name: the first element is already a real argument, as the rows with a lone
    // "--help" or "-h" show.
    std::vector<const char*> arguments;
    CommandLineRequest expected;
};

// Each row pins one rule of the scan: unrecognised arguments are passed over, the first exact
// match decides, and "--" ends the search. So "pattern.txt", "", "-V" gives version, while "--",
// "--help" gives start.
TEST(CommandLine, HelpAndVersionAreAnsweredAndEverythingElseStarts) {
    // A row of several near misses expects start only if none of them matches; "-hV", for one, is
    // not split into "-h" and "-V".
    const Case cases[] = {
        {"none", {}, CommandLineRequest::start},
        {"long help", {"--help"}, CommandLineRequest::usage},
        {"short help", {"-h"}, CommandLineRequest::usage},
        {"long version", {"--version"}, CommandLineRequest::version},
        {"short version", {"-V"}, CommandLineRequest::version},
        {"among ignored arguments", {"pattern.txt", "", "-V"}, CommandLineRequest::version},
        {"the first request wins", {"--version", "--help"}, CommandLineRequest::version},
        {"the first request wins, reversed", {"-h", "--version"}, CommandLineRequest::usage},
        {"after the end of options", {"--", "--help"}, CommandLineRequest::start},
        {"unknown options", {"--verbose-not", "-x", "/?", "-display", ":1"}, CommandLineRequest::start},
        {"not abbreviated", {"--he", "--vers", "-help"}, CommandLineRequest::start},
        {"not a value", {"--help=yes", "-hV", "-v"}, CommandLineRequest::start},
        {"case matters", {"-H", "--HELP", "-v"}, CommandLineRequest::start},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parse_command_line(c.arguments).request, c.expected) << c.name;
}

}  // namespace
