// Feeds bytes to a dynamic font as its font file, requests a few characters at one size (8 to 64)
// and style that the input picks, and lays them out. Whatever the bytes, FreeType's failures must
// end as missing glyphs and the layout must stay finite. Half the inputs damage DejaVu Sans
// (fonts-dejavu-core), so that the run reaches the glyph tables without a corpus. No system font
// stands in for the fuzzed face. FreeType, the object model and the clean font are set up once; an
// input costs opening its face and rasterising its few glyphs at one size and style (asking for
// them at every size and style packed some 150 glyphs into the font's texture per input, most of
// a run's time).
//
// Build and run:
//   cmake --preset fuzz && cmake --build --preset fuzz --target FontFuzz
//   mkdir -p build/fuzz/corpus-font && build/fuzz/Fuzz/FontFuzz build/fuzz/corpus-font -max_total_time=600 -detect_leaks=0
//   The engine's allocators keep the blocks they free for reuse, so libFuzzer takes one input in
//   twenty or so for a leak and runs it again with a scan of the whole heap, until it gives up
//   after a thousand (half of a ten-minute run); -detect_leaks=0 skips that, and the sanitizer's
//   own leak check at exit still runs.

#include <cmath>
#include <cstdint>
#include <vector>

#include "Fuzz/FuzzSetup.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Graphics/Testing/RecordingGfxDevice.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/TextFormatting.h"
#include "Runtime/Text/TextLayoutGenerator.h"
#include "Runtime/Text/Testing/DejaVuFonts.h"

namespace
{
std::vector<char> s_DejaVu;
RecordingGfxDevice* s_Device = nullptr;

// XORs the input's bytes into a window of the clean font that its first bytes place; a second
// call with the same input undoes it. The font copies what it is given, so the clean file is
// damaged in place rather than copied for every input.
void ToggleDamage(const uint8_t* data, size_t size)
{
    const size_t offset = size >= 4 ? (size_t(data[1]) << 16 | size_t(data[2]) << 8 | data[3]) % s_DejaVu.size() : 0;
    for (size_t i = 4; i < size && offset + i - 4 < s_DejaVu.size(); ++i)
        s_DejaVu[offset + i - 4] ^= char(data[i]);
}

Font* MakeFuzzedFont(const uint8_t* data, size_t size, int fontSize)
{
    if (size == 0 || (data[0] & 1) == 0)
        return MakeDynamicFont(std::vector<char>(data, data + size), fontSize, "Fuzzed");
    ToggleDamage(data, size);
    Font* font = MakeDynamicFont(s_DejaVu, fontSize, "Fuzzed");
    ToggleDamage(data, size);
    return font;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SetConsolePrintHook(DiscardConsole);
    s_Device = new RecordingGfxDevice();
    StartTextObjectModel(*s_Device, 1024);
    s_DejaVu = ReadFileBytes(DejaVuPath("DejaVuSans.ttf"));
    if (s_DejaVu.empty())
        __builtin_trap();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const int fontSize = size > 0 ? 8 + data[size - 1] % 57 : 16;
    const int style = size > 2 ? data[size - 3] % 4 : 0;
    Font* font = MakeFuzzedFont(data, size, fontSize);
    font->SetFontRenderingMode(size > 1 ? data[size - 2] % 4 : 0);
    Object* texture = font->GetTexture().Resolve();

    const std::u16string text = u"Hg \u00e9\u4e00\t\u2014!\n<b>x</b>";
    font->RequestGlyphsForText(reinterpret_cast<const UInt16*>(text.data()), int(text.size()), fontSize, style, {});
    TextLayoutGenerator::Settings settings;
    settings.fontInstanceID = font->GetInstanceID();
    settings.richText = true;
    settings.tabSize = 16.0f;
    settings.wrapWidth = 40.0f;
    settings.fontSize = fontSize;
    TextLayoutGenerator& layout = TextLayoutGenerator::Get(text, settings);
    if (!std::isfinite(layout.GetRect().width) || !std::isfinite(layout.GetRect().height))
        __builtin_trap();
    TextLayoutGenerator::ReleaseAll();
    DestroyObjectLocked(font);
    DestroyObjectLocked(texture);
    s_Device->ClearCalls();
    s_Device->ClearTextureRecords();
    return 0;
}
