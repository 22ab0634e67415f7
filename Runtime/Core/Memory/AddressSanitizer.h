#pragma once
// ORVUN_ADDRESS_SANITIZER is 1 in builds with AddressSanitizer, whose interface is then included
// for the few places that must tell it about memory or stacks it cannot see being reused.

#if defined(__SANITIZE_ADDRESS__)
#define ORVUN_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ORVUN_ADDRESS_SANITIZER 1
#endif
#endif

#if ORVUN_ADDRESS_SANITIZER
#include <sanitizer/asan_interface.h>
#endif
