// Feeds text to the procedural preset reader over inputs of every value type, and each line of it
// to the attribute splitter. Whatever the text, the reader hands over only values of the inputs'
// own counts and never reads past the text.
//
// Build and run:
//   cmake --preset fuzz && cmake --build --preset fuzz --target ProceduralPresetFuzz
//   mkdir -p build/fuzz/corpus-preset
//   build/fuzz/Fuzz/ProceduralPresetFuzz build/fuzz/corpus-preset Fuzz/Seeds/ProceduralPreset -max_total_time=600

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "Runtime/Shaders/Procedural/ProceduralPreset.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::vector<SubstanceInput> inputs = [] {
        std::vector<SubstanceInput> made;
        const char* names[] = {"a", "b", "c", "d", "n", "pic", "$outputsize", "$normalformat", "i2", "i3", "i4", "odd"};
        const int types[] = {0, 1, 2, 3, 4, 5, 8, 4, 8, 9, 10, 7};
        for (size_t i = 0; i < sizeof(types) / sizeof(types[0]); ++i)
        {
            SubstanceInput input;
            input.name = names[i];
            input.internalType = types[i];
            made.push_back(input);
        }
        return made;
    }();
    std::string text(reinterpret_cast<const char*>(data), size);
    ReadPresetValues(text, inputs, [](const std::string& name, const float value[4]) {
        const SubstanceInput* input = FindSubstanceInput(inputs, name);
        if (!input || input->internalType == 5)
            abort();
        volatile float sum = value[0] + value[1] + value[2] + value[3];
        (void)sum;
    });
    std::vector<std::string> values;
    ParsePresetAttribute(text, "value", values);
    return 0;
}
