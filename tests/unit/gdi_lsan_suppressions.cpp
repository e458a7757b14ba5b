// fontconfig loses a few bytes while it parses its configuration files once per
// process; that is inside the library, not in the drawing layer.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
