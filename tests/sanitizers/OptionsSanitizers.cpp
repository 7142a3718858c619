// Run-time options of the sanitizer build (SOLVARD_SANITIZERS), compiled into every test, fuzz and
// tool program. Settings given in ASAN_OPTIONS, UBSAN_OPTIONS or LSAN_OPTIONS still win.
//
// Leak suppressions name third-party libraries only, each with its reason. A leak in our own code
// is mended, never suppressed. Prefer a library's allocating function to the whole library: a
// whole library also hides the objects our code asks it for and forgets (a pango layout, a cairo
// surface).

#include <cstdlib>

namespace {
// GTK's accessibility bridge opens its bus connection at gtk_init and keeps it for the process.
// The allocations go through libdbus and GLib frames the fast unwinder cannot follow, so no
// suppression can name them without hiding GLib allocations of ours: the sanitizer build's programs
// run without the bridge (it serves screen readers, which tests do not use).
__attribute__((constructor)) void SansPontAccessibilite() { setenv("NO_AT_BRIDGE", "1", 0); }
}  // namespace

extern "C" {

__attribute__((visibility("default"), used)) const char* __asan_default_options() {
  return "detect_leaks=1:check_initialization_order=1:strict_init_order=1:detect_odr_violation=2";
}

__attribute__((visibility("default"), used)) const char* __ubsan_default_options() {
  return "print_stacktrace=1:halt_on_error=1";
}

__attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
  return
      // fontconfig keeps its configuration, font set and pattern caches for the life of the
      // process; FcFini is not safe to call while pango may still hold them.
      "leak:libfontconfig.so\n"
      // GLib's type system registers each class once per process and never frees it (pango,
      // cairo and GTK objects). Named by function, so that nothing else of GLib is hidden.
      "leak:g_type_register_static\n"
      "leak:g_type_register_fundamental\n"
      "leak:g_type_class_ref\n"
      "leak:g_type_add_interface_static\n"
      // glibc's resolver keeps a query buffer of the thread that looked a name up through the DNS
      // (seen once, for a name that does not exist); it is glibc's own, freed by nothing we call.
      "leak:__res_context_send\n";
}

}  // extern "C"
