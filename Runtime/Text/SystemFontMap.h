#pragma once
// The process-wide map from a family name and style to a font file and face index, built once by
// scanning the system font folders (the bundle's "Fonts" folder, then Debian's DejaVu folder; a
// test sets its own), a table of known font files that spares opening them, and the global list
// of fallback family names every dynamic font tries last. Main thread only.

#include <string>
#include <vector>

#include "Runtime/Text/Font.h"

struct FontFileInfo
{
    std::string family;
    std::string styleName;
    int styleFlags = 0; // FreeType's: bit 0 italic, bit 1 bold
    int faceFlags = 0;  // FreeType's: bit 0 scalable
    int faceCount = 1;
};

class SystemFontMap
{
public:
    // Builds the map on first use; false when no face declares the family and style.
    static bool Find(const FontRef& ref, std::string& path, int& faceIndex);
    static void Build();
    // Frees the map, the known-file table and the file list (the Font class's shut-down).
    static void Release();

    // The folders scanned, in order; setting them drops the map so that the next Find rebuilds it.
    static void SetFolders(const std::vector<std::string>& folders);
    // Back to the bundle's "Fonts" folder, then Debian's DejaVu folder.
    static void UseDefaultFolders();
    static std::vector<std::string> GetFolders();
};

// The font files of the folders (one level), in ascending path order per folder.
std::vector<std::string> SystemFontLookup();
// The known-file table by base name first (the face count stays as given), else FreeType.
bool GetFontFileInfo(const std::string& path, int faceIndex, FontFileInfo& info);
const std::vector<std::string>& GetGlobalFallbackNames();
