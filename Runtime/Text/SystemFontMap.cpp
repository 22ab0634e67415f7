/*
 * Finds the file and face index that provide a font family in a given style. The folder list
 * decides which files are looked at; each face in them is described from a table of known file
 * names or through FreeType, and the results go into one map keyed by family and style. The first
 * search builds that map. Changing the folders or releasing the state drops it, and the next
 * search builds it again. The list of global fallback names stands apart from this shared state.
 */
#include "Runtime/Text/SystemFontMap.h"

#include <dirent.h>

#include <algorithm>
#include <map>
#include <memory>

#include "Runtime/Core/Files/ApplicationFolders.h"
#include "Runtime/Text/Internal/FreeTypeLibrary.h"

namespace
{
constexpr const char kDebianFontFolder[] = "/usr/share/fonts/truetype/dejavu";

// Both flag fields hold FreeType's own bits, because Build tests them with FreeType's constants
// whichever way a face was described.
struct KnownFontFile
{
    const char* baseName;
    const char* family;
    const char* styleName;
    int styleFlags;
    int faceFlags;
};

// Files whose names are known without opening them; any other file is read through FreeType.
const KnownFontFile kKnownFontFiles[] = {
    {"Arial", "Arial", "Regular", 0, 89},
    {"ArialBold", "Arial", "Bold", 2, 89},
    {"ArialItalic", "Arial", "Italic", 1, 89},
    {"ArialBoldItalic", "Arial", "Bold Italic", 3, 89},
    {"AppleGothic", "AppleGothic", "Regular", 0, 57},
    {"HiraginoKakuGothicProNW3", "Hiragino Kaku Gothic ProN", "W3", 0, 57},
    {"HiraginoKakuGothicProNW6", "Hiragino Kaku Gothic ProN", "W6", 2, 57},
    {"STHeiti-Light", "Heiti TC", "Light", 0, 27},
    {"STHeiti-Medium", "Heiti TC", "Medium", 2, 25},
    {"LastResort", ".LastResort", "Regular", 0, 25},
    {"Fallback", ".PhoneFallback", "Regular", 0, 25},
    {"CourierNew", "Courier New", "Regular", 0, 31},
    {"GeezaProBold", "Geeza Pro", "Bold", 0, 25},
    {"Zapfino", "Zapfino", "Regular", 1, 25},
    {"_H_AvenirNext", "Avenir Next", "Bold", 2, 89},
};

struct FaceLocation
{
    std::string path;
    int faceIndex = 0;
};

struct SystemFontState
{
    std::vector<std::string> folders;
    // Tells a list set to empty, which means no folders, from the default folders.
    bool foldersSet = false;
    std::vector<std::string> files;
    // Null until the first search. An empty map counts as built, so finding no fonts does not
    // cause a new scan each time.
    std::unique_ptr<std::map<FontRef, FaceLocation>> map;
    std::unique_ptr<std::map<std::string, const KnownFontFile*>> knownFiles;
};

SystemFontState& State()
{
    static SystemFontState state;
    return state;
}

const KnownFontFile* FindKnownFile(const std::string& baseName)
{
    SystemFontState& state = State();
    if (!state.knownFiles)
    {
        state.knownFiles.reset(new std::map<std::string, const KnownFontFile*>);
        for (const KnownFontFile& row : kKnownFontFiles)
            (*state.knownFiles)[row.baseName] = &row;
    }
    auto it = state.knownFiles->find(baseName);
    return it == state.knownFiles->end() ? nullptr : it->second;
}

// Cuts at the last slash and the last dot: "/a/b.c.ttf" gives "b.c".
std::string BaseName(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = name.find_last_of('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

bool IsSkippedName(const std::string& name)
{
    if (name.empty() || name[0] == '.' || name == "cvs")
        return true;
    if (name.back() == '~')
        return true;
    // The length test comes first because size() - 4 would wrap round for a shorter name.
    return name.size() >= 4 && name.compare(name.size() - 4, 4, ".tmp") == 0;
}

bool HasFontExtension(const std::string& name)
{
    const size_t dot = name.find_last_of('.');
    if (dot == std::string::npos)
        return false;
    std::string extension = name.substr(dot + 1);
    for (char& c : extension)
    {
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    }
    return extension == "ttf" || extension == "ttc" || extension == "otf" || extension == "dfont";
}

const char* CanonicalStyleName(int style)
{
    static const char* const kNames[] = {"Regular", "Bold", "Italic", "Bold Italic"};
    // The names stand in the order of the style bits, and the mask keeps the index within the
    // four.
    return kNames[style & 3];
}
} // namespace

void SystemFontMap::SetFolders(const std::vector<std::string>& folders)
{
    SystemFontState& state = State();
    state.folders = folders;
    state.foldersSet = true;
    // The next search scans the new folders. Faces that fonts have already opened are not touched.
    state.map.reset();
}

void SystemFontMap::UseDefaultFolders()
{
    SystemFontState& state = State();
    state.folders.clear();
    state.foldersSet = false;
    state.map.reset();
}

std::vector<std::string> SystemFontMap::GetFolders()
{
    SystemFontState& state = State();
    if (state.foldersSet)
        return state.folders;
    std::vector<std::string> folders;
    if (GetPlatformFolders().bundlePath)
        folders.push_back(GetPlatformFolders().bundlePath() + "/Fonts");
    folders.push_back(kDebianFontFolder);
    return folders;
}

// Folders keep their order and names are sorted within each, because readdir promises no order and
// Build's choice between duplicates depends on it. A folder that cannot be opened is skipped, and
// subfolders are not entered.
std::vector<std::string> SystemFontLookup()
{
    SystemFontState& state = State();
    state.files.clear();
    for (const std::string& folder : SystemFontMap::GetFolders())
    {
        DIR* directory = opendir(folder.c_str());
        if (!directory)
            continue;
        std::vector<std::string> found;
        while (dirent* entry = readdir(directory))
        {
            const std::string name = entry->d_name;
            if (!IsSkippedName(name) && HasFontExtension(name))
                found.push_back(folder + "/" + name);
        }
        closedir(directory);
        std::sort(found.begin(), found.end());
        state.files.insert(state.files.end(), found.begin(), found.end());
    }
    return state.files;
}

// A known file name is answered without opening the file, whatever the face index, and leaves
// faceCount as it was. On false info is unchanged.
bool GetFontFileInfo(const std::string& path, int faceIndex, FontFileInfo& info)
{
    if (const KnownFontFile* known = FindKnownFile(BaseName(path)))
    {
        info.family = known->family;
        info.styleName = known->styleName;
        info.styleFlags = known->styleFlags;
        info.faceFlags = known->faceFlags;
        return true;
    }
    FT_Library library = GetFreeTypeLibrary();
    FT_Face face = nullptr;
    if (!library || FT_New_Face(library, path.c_str(), faceIndex, &face) != 0)
        return false;
    const bool named = face->family_name != nullptr;
    if (named)
    {
        info.family = face->family_name;
        info.styleName = face->style_name ? face->style_name : "";
        // FreeType uses the high 16 bits for the number of named instances in a variable font, so
        // they are masked off.
        info.styleFlags = int(face->style_flags & 0xFFFF);
        info.faceFlags = int(face->face_flags);
        info.faceCount = int(face->num_faces);
    }
    FT_Done_Face(face);
    return named;
}

void SystemFontMap::Build()
{
    SystemFontState& state = State();
    state.map.reset(new std::map<FontRef, FaceLocation>);
    for (const std::string& path : SystemFontLookup())
    {
        FontFileInfo info;
        // info lives across the passes: reading face 0 through FreeType sets faceCount and with it
        // the loop's limit, so a collection of four faces is read up to index 3.
        for (int face = 0; face < info.faceCount; ++face)
        {
            if (!GetFontFileInfo(path, face, info) || (info.faceFlags & FT_FACE_FLAG_SCALABLE) == 0)
                continue;
            int style = 0;
            if (info.styleFlags & FT_STYLE_FLAG_BOLD)
                style |= kStyleBold;
            if (info.styleFlags & FT_STYLE_FLAG_ITALIC)
                style |= kStyleItalic;
            const FontRef key(info.family, style);
            // Faces can share family and style bits, for example "Light" and "Regular", both with
            // style 0. The first one found stays unless a later one bears the plain name of the
            // style: "Regular" replaces "Light", but not the other way round.
            auto it = state.map->find(key);
            if (it == state.map->end())
                (*state.map)[key] = FaceLocation{path, face};
            else if ((it->second.path != path || it->second.faceIndex != face) &&
                     info.styleName == CanonicalStyleName(style))
                it->second = FaceLocation{path, face};
        }
    }
}

// Family and style must match exactly; on false path and faceIndex are left unchanged.
bool SystemFontMap::Find(const FontRef& ref, std::string& path, int& faceIndex)
{
    SystemFontState& state = State();
    if (!state.map)
        Build();
    auto it = state.map->find(ref);
    if (it == state.map->end())
        return false;
    path = it->second.path;
    faceIndex = it->second.faceIndex;
    return true;
}

// The folder choice survives, so a later search builds the map anew from the same folders.
void SystemFontMap::Release()
{
    SystemFontState& state = State();
    state.map.reset();
    state.knownFiles.reset();
    state.files.clear();
}

// Order decides: FindFaceForCharacter takes the first of these names whose face has the character.
const std::vector<std::string>& GetGlobalFallbackNames()
{
    // DejaVu Sans last: the face this machine has, so that a character no named face has still
    // finds one.
    static const std::vector<std::string> kNames = {
        "Arial",   "Arial Unicode MS",          "Microsoft Sans Serif", "Microsoft YaHei",
        "Gulim",   "MS Gothic",                 "Hiragino Kaku Gothic ProN", "Heiti TC",
        "AppleGothic", ".LastResort",           "LastResort",           "DejaVu Sans"};
    return kNames;
}
