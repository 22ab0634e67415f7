/*
 * Turns fixed tables of names, classes and path IDs into one sorted list and answers lookups by
 * binary search. BuildTable has to run before GetResource, which finds nothing in an empty list,
 * and it needs the persistent manager for the instance IDs. BuildTable and GetResource share
 * EntryLess as their ordering: changing it for only one of them would make the search miss rows.
 */
#include "Runtime/Loading/BuiltinResourceManager.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Utilities/RegisterInitCleanup.h"
#include "Runtime/Loading/PersistentManager.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/PPtr.h"

namespace
{
// A row of the hand-written table, with the class given by name and turned into an ID when the
// list is built.
struct BuiltinRow
{
    int pathID;
    const char* name;
    const char* className;
};

// In the order the rows are entered; the GUI skin images follow from 11001 on.
const BuiltinRow kBuiltinRows[] = {
    {60, "Shadow-ScreenBlur.shader", "Shader"},
    {61, "Camera-DepthTexture.shader", "Shader"},
    {62, "Camera-DepthNormalTexture.shader", "Shader"},
    {63, "Internal-PrePassLighting.shader", "Shader"},
    {64, "Internal-PrePassCollectShadows.shader", "Shader"},
    {65, "Internal-CombineDepthNormals.shader", "Shader"},
    {66, "Internal-BlitCopy.shader", "Shader"},
    {67, "Shadow-ScreenBlurRotated.shader", "Shader"},
    {68, "Internal-Clear.shader", "Shader"},
    {102, "Internal-Flare.shader", "Shader"},
    {105, "Internal-Halo.shader", "Shader"},
    {9000, "Internal-GUITextureClip.shader", "Shader"},
    {9001, "Internal-GUITextureClipText.shader", "Shader"},
    {9002, "Internal-GUITexture.shader", "Shader"},
    {9003, "Internal-GUITextureBlit.shader", "Shader"},
    {10101, "Font.shader", "Shader"},
    {10753, "Sprites-Default.shader", "Shader"},
    {10001, "Soft.psd", "Texture2D"},
    {10103, "Arial.ttf", "Texture2D"},
    {10401, "EscToExit_back.png", "Texture2D"},
    {10402, "EscToExit_text.png", "Texture2D"},
    {10411, "WarningSign.psd", "Texture2D"},
    {10100, "Arial.ttf", "Material"},
    // The text users' name for the same material.
    {10100, "Font.mat", "Material"},
    {10754, "Sprites-Default.mat", "Material"},
    {10102, "Arial.ttf", "Font"},
    {10200, "Sphere.fbx", "Mesh"},
    {10202, "Cube.fbx", "Mesh"},
    {10203, "Cylinder.fbx", "Mesh"},
    {10204, "Plane.fbx", "Mesh"},
    {10205, "Capsule.fbx", "Mesh"},
    {10206, "New-Cylinder.fbx", "Mesh"},
    {10207, "New-Sphere.fbx", "Mesh"},
    {10208, "New-Capsule.fbx", "Mesh"},
    {10209, "New-Plane.fbx", "Mesh"},
    {10210, "Quad.fbx", "Mesh"},
    {10211, "icosphere.fbx", "Mesh"},
    {10212, "icosahedron.fbx", "Mesh"},
    {10213, "pyramid.fbx", "Mesh"},
    {11000, "GameSkin/GameSkin.guiskin", "MonoBehaviour"},
    {11998, "DeveloperConsole", "MonoScript"},
    {11999, "UserAuthorizationDialog", "MonoScript"},
    {12000, "Terrain", "MonoScript"},
    {12001, "GUISkin", "MonoScript"},
};

// The images carry no IDs of their own: each gets this number plus its position, so
// "GameSkin/box.png" is 11001 and the last, at position 25, is 11026. Inserting or reordering a
// name shifts the IDs of those after it.
constexpr int kFirstSkinImagePathID = 11001;
const char* const kSkinImages[] = {
    "GameSkin/box.png",
    "GameSkin/button active.png",
    "GameSkin/button hover.png",
    "GameSkin/button on hover.png",
    "GameSkin/button on.png",
    "GameSkin/button.png",
    "GameSkin/horizontal scrollbar thumb.png",
    "GameSkin/horizontal scrollbar.png",
    "GameSkin/horizontalslider.png",
    "GameSkin/slider thumb active.png",
    "GameSkin/slider thumb.png",
    "GameSkin/slidert humb hover.png",
    "GameSkin/toggle active.png",
    "GameSkin/toggle hover.png",
    "GameSkin/toggle on hover.png",
    "GameSkin/toggle on.png",
    "GameSkin/toggle on active.png",
    "GameSkin/toggle.png",
    "GameSkin/vertical scrollbar thumb.png",
    "GameSkin/vertical scrollbar.png",
    "GameSkin/verticalslider.png",
    "GameSkin/window on.png",
    "GameSkin/window.png",
    "GameSkin/textfield.png",
    "GameSkin/textfield on.png",
    "GameSkin/textfield hover.png",
};
// The dialog images are numbered from the end of this list with the same count of 26, so a changed
// length must stop the build here.
static_assert(sizeof(kSkinImages) / sizeof(kSkinImages[0]) == 26, "the GUI skin has 26 images");

// The user authorization dialog's icon and style images follow the skin's.
constexpr int kFirstDialogImagePathID = kFirstSkinImagePathID + 26;
// Numbered by position as well: the first is 11001 + 26 = 11027, the sixth 11032.
const char* const kDialogImages[] = {
    "UserAuthorization/icon.png",         "UserAuthorization/box.png",
    "UserAuthorization/button.png",       "UserAuthorization/button hover.png",
    "UserAuthorization/button active.png", "UserAuthorization/window.png",
};

// Orders by name, then by class ID. The second key is needed because a name may occur under
// several classes: "Arial.ttf" is a texture, a material and a font.
bool EntryLess(const BuiltinResourceEntry& a, const char* name, int classID)
{
    const int order = std::strcmp(a.name, name);
    return order < 0 || (order == 0 && a.classID < classID);
}

BuiltinResourceManager* s_BuiltinResourceManager = nullptr;

// Resetting the pointer keeps it from dangling; a later request would make a new manager with an
// empty table.
void DestroyBuiltinResourceManager()
{
    delete s_BuiltinResourceManager;
    s_BuiltinResourceManager = nullptr;
}

[[maybe_unused]] const bool s_Registered = RegisterInitCleanup(0, nullptr, &DestroyBuiltinResourceManager);
}

BuiltinResourceManager& GetBuiltinResourceManager()
{
    if (!s_BuiltinResourceManager)
        s_BuiltinResourceManager = new BuiltinResourceManager();
    return *s_BuiltinResourceManager;
}

// Clears the earlier rows and reports first, so it can be run again without doubling entries. The
// entries keep the name pointers uncopied, which works because the names are string literals.
void BuiltinResourceManager::BuildTable()
{
    PersistentManager* manager = GetPersistentManager();
    m_FileName = kResourceFileName;
    m_Entries.clear();
    m_Reported.clear();
    // The instance ID is asked for by file name and path ID alone, so the two names of material
    // 10100 are looked up with the same pair.
    auto add = [&](const char* name, const char* className, int pathID) {
        m_Entries.push_back(
            {name, ClassRegistry::ClassNameToId(className), pathID, manager->InstanceIdForPathAndPathId(m_FileName, pathID)});
    };
    for (const BuiltinRow& row : kBuiltinRows)
        add(row.name, row.className, row.pathID);
    int pathID = kFirstSkinImagePathID;
    for (const char* image : kSkinImages)
        add(image, "Texture2D", pathID++);
    pathID = kFirstDialogImagePathID;
    for (const char* image : kDialogImages)
        add(image, "Texture2D", pathID++);
    std::sort(m_Entries.begin(), m_Entries.end(), [](const BuiltinResourceEntry& a, const BuiltinResourceEntry& b) {
        return EntryLess(a, b.name, b.classID);
    });
}

// The search needs the exact class ID of the row: asking for a base class finds nothing, even
// where a derived object has that name.
Object* BuiltinResourceManager::GetResource(int classID, const char* name) const
{
    // The value 0 is only a placeholder, since the comparison takes the name and class from the
    // capture.
    auto found = std::lower_bound(m_Entries.begin(), m_Entries.end(), 0,
                                  [name, classID](const BuiltinResourceEntry& entry, int) {
                                      return EntryLess(entry, name, classID);
                                  });
    // lower_bound gives the first row that is not less than the request, which may be a different
    // row or the end, so both keys are compared again.
    if (found == m_Entries.end() || found->classID != classID || std::strcmp(found->name, name) != 0)
        return nullptr;
    Object* object = ResolveInstanceID(found->instanceID);
    if (object && ClassRegistry::IsDerivedFrom(object->GetClassID(), classID))
        return object;
    // insert reports true only for an ID not yet in the set, which limits the message to the first
    // failure. A failed lookup is still resolved anew on each call, so an object that becomes
    // available later is returned.
    if (m_Reported.insert(found->instanceID).second)
        ErrorString(std::string("The resource ") + name + " could not be loaded from the resource file! Add a " +
                    ClassRegistry::ClassIdToName(classID) + " at path ID " + std::to_string(found->pathID) +
                    " to the built-in resources (Content/README.md, \"The built-in resources\").");
    return nullptr;
}
