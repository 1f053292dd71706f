// The Debian cpp-httplib is a prebuilt shared library without ThreadSanitizer instrumentation. Its
// function-local statics are first built by one server worker thread and read by others; the fast path of
// that initialisation is an uninstrumented atomic load, so ThreadSanitizer sees no ordering and reports a
// race inside the library on every run with concurrent requests. Races in our own code are still reported:
// only frames in that library are matched.
extern "C" const char* __tsan_default_suppressions() {
  return "race:libcpp-httplib.so\n";
}
