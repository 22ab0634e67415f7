// Feeds bytes as UTF-16 text with markup to the layout generator over a bitmap font with glyphs
// for the printable ASCII characters; the first bytes choose wrap width, tab size, anchor,
// alignment and pixel correction. Whatever the text, every vertex and the bounds must be finite
// and every index must name a vertex of the mesh.
//
// Build and run:
//   cmake --preset fuzz && cmake --build --preset fuzz --target RichTextFuzz
//   mkdir -p build/fuzz/corpus-richtext && build/fuzz/Fuzz/RichTextFuzz build/fuzz/corpus-richtext -max_total_time=600

#include <cmath>
#include <cstdint>
#include <vector>

#include "Fuzz/FuzzSetup.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Objects/ClassRegistration.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/EventManager.h"
#include "Runtime/Objects/GameManagerTable.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/TextLayoutGenerator.h"

namespace
{
Font* s_Font = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartFuzzObjectModel();
    RegisterListedClasses<Mesh, Font>();
    ClassRegistry::InitializeAllClasses();
    InitializeGameManagerTable();
    s_Font = static_cast<Font*>(CreateObjectFromClassId(Font::kClassID, 0, kMemFont, kCreateObjectDefault));
    s_Font->ResetDefaults();
    std::vector<CharacterInfo> glyphs;
    for (unsigned c = 32; c < 127; ++c)
    {
        CharacterInfo glyph;
        glyph.index = c;
        glyph.width = float(4 + c % 7);
        glyph.vert = Rectf(0.0f, 0.0f, glyph.width, -10.0f);
        glyph.uv = Rectf(0.0f, 1.0f, 0.1f, -0.1f);
        glyph.flipped = (c & 1) != 0;
        glyphs.push_back(glyph);
    }
    s_Font->SetCharacterRects(glyphs);
    s_Font->SetFontSize(12);
    s_Font->SetAscent(9.0f);
    s_Font->SetLineSpacing(14.0f);
    KerningValues kerning;
    kerning.push_back(KerningValue{KerningPair{'A', 'V'}, -1.5f});
    s_Font->SetKerningValues(kerning);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4)
        return 0;
    TextLayoutGenerator::Settings settings;
    settings.fontInstanceID = s_Font->GetInstanceID();
    settings.richText = true;
    settings.wrapWidth = float(data[0] % 4 == 0 ? 0 : data[0]);
    settings.tabSize = float(data[1] % 40);
    settings.anchor = data[2] % 10;
    settings.alignment = data[3] % 4;
    settings.pixelCorrect = (data[3] & 0x80) != 0;
    std::u16string text;
    for (size_t i = 4; i + 1 < size; i += 2)
        text.push_back(char16_t(data[i] | data[i + 1] << 8));
    TextLayoutGenerator& layout = TextLayoutGenerator::Get(text, settings);
    const Rectf& rect = layout.GetRect();
    if (!std::isfinite(rect.x) || !std::isfinite(rect.width) || !std::isfinite(rect.height))
        __builtin_trap();
    const Mesh* mesh = layout.GetMesh();
    std::vector<Vector3f> vertices(mesh->GetVertexCount());
    mesh->GetVertices(vertices.data());
    for (const Vector3f& v : vertices)
        if (!std::isfinite(v.x) || !std::isfinite(v.y))
            __builtin_trap();
    for (uint32_t subMesh = 0; subMesh < mesh->GetSubMeshCount(); ++subMesh)
    {
        std::vector<int32_t> indices;
        mesh->GetSubMeshIndices(subMesh, indices);
        for (int32_t index : indices)
            if (uint32_t(index) >= mesh->GetVertexCount())
                __builtin_trap();
    }
    layout.GetCursorIndexAtPosition(Rectf(0, 0, 100, 100), Vector2f(float(data[0]), float(data[1])));
    TextLayoutGenerator::ReleaseAll();
    return 0;
}
