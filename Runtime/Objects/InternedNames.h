#pragma once
// The process-wide texts that names point at without a copy of their own. Entry 0, the empty
// text, is the name every new object starts with.

class InternedNames
{
public:
    // The entry equal to the text byte for byte, or null.
    static const char* Find(const char* text);
    // Entry 0 (""); null outside the runtime's initialise and clean-up callbacks.
    static const char* GetEmpty();

    // Runtime initialise and clean-up callbacks.
    static void StaticInitialize();
    static void StaticDestroy();
};
