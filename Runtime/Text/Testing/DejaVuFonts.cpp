/*
 * Turns Debian's font files into loaded font objects and starts the object model for programs that
 * have no engine host. A path is put together from the build's font folder, the file is read
 * whole, and the bytes go into a new font with a texture of its own. Objects are created by class
 * ID, so the classes have to be registered before the first font is made.
 */
#include "Runtime/Objects/ClassRegistration.h"
#include "Runtime/Text/Testing/DejaVuFonts.h"

#include <fstream>
#include <iterator>

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Graphics/GfxCapabilities.h"
#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/EventManager.h"
#include "Runtime/Objects/GameManagerTable.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/SystemFontMap.h"

std::string DejaVuFolder()
{
    return ORVUN_DEJAVU_FOLDER;
}

std::string DejaVuPath(const char* fileName)
{
    return DejaVuFolder() + "/" + fileName;
}

std::vector<char> ReadFileBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    // A stream that failed to open equals the end iterator at once, which gives the empty result.
    return std::vector<char>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

Font* MakeDynamicFont(const std::vector<char>& bytes, int fontSize, const char* family)
{
    Texture2D* texture =
        static_cast<Texture2D*>(CreateObjectFromClassId(ClassID::Texture2D, 0, kMemTexture, kCreateObjectDefault));
    Font* font = static_cast<Font*>(CreateObjectFromClassId(ClassID::Font, 0, kMemFont, kCreateObjectDefault));
    font->ResetDefaults();
    // Has to come before the names: a font that is not dynamic refuses them with a warning.
    font->SetConvertCase(Font::kDynamicFont);
    font->SetFontNames({family});
    font->SetFontData(bytes);
    font->SetFontSize(fontSize);
    font->SetAscent(float(fontSize));
    font->SetLineSpacing(float(fontSize));
    font->SetTexture(PPtr<Texture>(texture));
    // Loading comes last because it looks at what was set above; a dynamic font still without
    // names would be given Arial.
    font->OnLoaded(kLoadModeCreatedByCode);
    return font;
}

void StartTextObjectModel(GfxDevice& device, int maxTextureSize)
{
    Thread::RecordMainThread();
    ThreadInitializeAllocators();
    Object::StaticInitialize();
    EventManager::StaticInitialize();
    RegisterListedClasses<Texture2D, Mesh, Font>();
    ClassRegistry::InitializeAllClasses();
    InitializeGameManagerTable();
    Font::InitializeClass();
    SystemFontMap::SetFolders({});
    gGraphicsCaps.maxTextureSize = maxTextureSize;
    gGraphicsCaps.npotSupport = kNPOTFull;
    SetCurrentGfxDevice(&device);
}
