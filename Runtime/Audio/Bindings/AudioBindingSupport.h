#pragma once
// What the audio bindings share: a float array's element storage and length, read in place.

#include <cstddef>

#include "Runtime/Mono/ScriptingArrays.h"

struct ScriptFloatArray
{
    explicit ScriptFloatArray(MonoArray* array)
        : data(array ? GetManagedArrayStart<float>(array) : nullptr),
          length(static_cast<int>(GetManagedArrayLength(array)))
    {
    }

    float* data;
    int length;
};
