// Only builds the precompiled test header the test binaries share; it holds no code.
