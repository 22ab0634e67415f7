#pragma once
// ORVUN_THREAD_SANITIZER is 1 in builds with ThreadSanitizer. Its runtime brings its own global
// operator new and delete, which must see every block to track it, so the engine's are left out.

#if defined(__SANITIZE_THREAD__)
#define ORVUN_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define ORVUN_THREAD_SANITIZER 1
#endif
#endif
