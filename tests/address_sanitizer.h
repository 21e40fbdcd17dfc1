#ifndef KORUVEX_TESTS_ADDRESS_SANITIZER_H
#define KORUVEX_TESTS_ADDRESS_SANITIZER_H

// KORUVEX_ASAN is defined when building with AddressSanitizer (GCC and
// Clang tell it in different ways).
#if defined(__SANITIZE_ADDRESS__)
#define KORUVEX_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KORUVEX_ASAN 1
#endif
#endif

#endif
