// The controls draw text, so this suite loads fontconfig, which loses a few
// bytes while it parses its configuration once per process: inside the
// library, not in the platform.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
