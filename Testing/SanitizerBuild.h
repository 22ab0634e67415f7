#pragma once
// Whether this program was built with AddressSanitizer or ThreadSanitizer: their shadow memory is
// reserved up front and everything runs several times slower, so tests of address-space limits and
// of how long a frame takes do not apply. GCC says so with macros, clang only through __has_feature.

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define ORVUN_SANITIZED_BUILD 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define ORVUN_SANITIZED_BUILD 1
#endif
#endif

#if defined(ORVUN_SANITIZED_BUILD)
constexpr bool kSanitizedBuild = true;
#else
constexpr bool kSanitizedBuild = false;
#endif
