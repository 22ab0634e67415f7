// A state update as a network view reads it: the packer reads a sequence of values from received
// bits, with or without a previous state, and must end with isReadOK telling whether the bits
// held everything. The sequence of forms comes from the input too.
//
// Input: 1 byte of flags (bit 0: with a previous state), 1 byte giving the previous state's
// length, that many state bytes, 8 bytes choosing the forms, then the received bits.
//
// Build and run:
//   cmake --preset fuzz && cmake --build --preset fuzz --target NetworkValuePackerFuzz
//   mkdir -p build/fuzz/corpus-value-packer && build/fuzz/Fuzz/NetworkValuePackerFuzz build/fuzz/corpus-value-packer -max_total_time=600

#include <cstdint>
#include <cstdlib>
#include <string>

#include "Fuzz/FuzzSetup.h"
#include "Runtime/Network/NetworkValuePacker.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SetConsolePrintHook(DiscardConsole);
    Thread::RecordMainThread();
    ThreadInitializeAllocators();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const bool withState = data[0] & 1;
    const size_t previousSize = data[1];
    if (size < 2 + previousSize + 8)
        return 0;
    const uint8_t* previous = data + 2;
    const uint8_t* forms = previous + previousSize;
    const uint8_t* bits = forms + 8;
    NetKit::BitStream stream(bits, size_t(data + size - bits));
    dynamic_array<uint8_t> newState(kMemNetwork);
    NetworkValuePacker packer = withState
                                    ? NetworkValuePacker(stream, &newState, previous, int(previousSize), true)
                                    : NetworkValuePacker(stream, true);
    size_t stateBytes = 0;
    for (int i = 0; i < 8; ++i)
    {
        switch (forms[i] % 9)
        {
        case 0: { bool v; packer.Serialize(v); stateBytes += 1; break; }
        case 1: { char v; packer.Serialize(v); stateBytes += 1; break; }
        case 2: { short v; packer.Serialize(v); stateBytes += 2; break; }
        case 3: { int v; packer.Serialize(v); stateBytes += 4; break; }
        case 4: { float v; packer.Serialize(v, 0.01f); stateBytes += 4; break; }
        case 5: { Vector3f v; packer.Serialize(v, 0.01f); stateBytes += 12; break; }
        case 6: { Quaternionf v; packer.Serialize(v, 0.01f); stateBytes += 16; break; }
        case 7:
        {
            std::string v;
            packer.Serialize(v);
            if (v.size() >= 4096)
                __builtin_trap();
            stateBytes += 4 + v.size();
            break;
        }
        case 8:
        {
            char buffer[16];
            if (!withState)
                packer.Serialize(buffer, 1 + forms[i] % 16);
            break;
        }
        }
    }
    // Reading with state appends every value, whether or not its bits were there.
    if (withState && newState.size() != stateBytes)
        __builtin_trap();
    return 0;
}
