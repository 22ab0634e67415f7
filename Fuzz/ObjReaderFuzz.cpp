// Feeds text to the Wavefront OBJ reader of the content tool. Whatever the text, it must answer
// geometry whose indices stay inside its vertices, or a line and a reason.
//
// Build and run:
//   cmake --preset fuzz && cmake --build --preset fuzz --target ObjReaderFuzz
//   mkdir -p build/fuzz/corpus-obj && build/fuzz/Fuzz/ObjReaderFuzz build/fuzz/corpus-obj -max_total_time=600

#include <cstdint>
#include <string>

#include "Tools/Content/ObjReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    nlohmann::json geometry;
    size_t line = 0;
    std::string reason;
    if (!ReadObjGeometry(std::string(reinterpret_cast<const char*>(data), size), geometry, line, reason))
        return reason.empty() ? (__builtin_trap(), 0) : 0;
    const size_t vertices = geometry["vertices"].size();
    if (vertices == 0 || vertices > 65535)
        __builtin_trap();
    for (const nlohmann::json& subMesh : geometry["subMeshes"])
        for (const nlohmann::json& index : subMesh["indices"])
            if (index.get<size_t>() >= vertices)
                __builtin_trap();
    return 0;
}
