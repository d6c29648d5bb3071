// For programs that use GDBus under ThreadSanitizer. GLib's own locks are futexes and
// atomics that ThreadSanitizer does not see, so every block GLib hands from one thread to
// another looks like a race in the allocator calls GLib makes. Those calls are ignored;
// our own code stays fully checked. Include in exactly one source file of a program.
#pragma once

#if defined(__SANITIZE_THREAD__)
#define PWK_GLIB_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define PWK_GLIB_TSAN 1
#endif
#endif

#ifdef PWK_GLIB_TSAN
extern "C" const char* __tsan_default_suppressions() {
    return "called_from_lib:libglib-2.0.so.0\n"
           "called_from_lib:libgobject-2.0.so.0\n"
           "called_from_lib:libgio-2.0.so.0\n";
}
#endif
