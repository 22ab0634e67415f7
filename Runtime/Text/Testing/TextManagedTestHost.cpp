// Runs the font and text-mesh classes' C# tests (ScriptingApi/Tests/Text) inside the engine host
// with the text module's bindings, a recording device for the font textures and a dynamic font
// made from Debian's DejaVu Sans.

#include <iterator>
#include <memory>

#include "Runtime/Core/Serialize/ConversionTables.h"
#include "Runtime/Graphics/GfxCapabilities.h"
#include "Runtime/Graphics/GraphicsClasses.h"
#include "Runtime/Graphics/Testing/RecordingGfxDevice.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Meshes/MeshesClasses.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Mono/ScriptingRuntime.h"
#include "Runtime/Mono/Testing/ManagedTestRunner.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/GameManagerTable.h"
#include "Runtime/Player/PlayerClasses.h"
#include "Runtime/Player/PlayerConnection.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Rendering/RenderingClasses.h"
#include "Runtime/Shaders/ShaderClasses.h"
#include "Runtime/Text/Bindings/TextBindings.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/SystemFontMap.h"
#include "Runtime/Text/TextClasses.h"
#include "Runtime/Text/Testing/DejaVuFonts.h"

namespace
{
std::unique_ptr<RecordingGfxDevice> s_Device;

// A dynamic font of the given size over DejaVu Sans, with a texture of its own.
MonoObject* TextNatives_DejaVuFont(int size)
{
    return NativeObjectToManaged(MakeDynamicFont(ReadFileBytes(DejaVuPath("DejaVuSans.ttf")), size, "DejaVu Sans"));
}

// One frame of the time manager, so that glyphs of earlier frames count as unused.
void TextNatives_NextFrame()
{
    GetTimeManager().Update();
}

// A bare material for the font's material reference.
MonoObject* TextNatives_PlainMaterial()
{
    Object* material = CreateObjectFromClassId(ClassID::Material, 0, kMemShader, kCreateObjectDefault);
    material->ResetDefaults();
    return NativeObjectToManaged(material);
}

MonoArray* TextNatives_RegisteredNames() { return BindingTableNames({GetTextBindings()}); }

const InternalCallEntry kHostNatives[] = {
    {"OrvunEngineTests.TextNatives::RegisteredNames", BindingFunction(TextNatives_RegisteredNames)},
    {"OrvunEngineTests.TextNatives::DejaVuFont", BindingFunction(TextNatives_DejaVuFont)},
    {"OrvunEngineTests.TextNatives::NextFrame", BindingFunction(TextNatives_NextFrame)},
    {"OrvunEngineTests.TextNatives::PlainMaterial", BindingFunction(TextNatives_PlainMaterial)},
};

void AddBindings()
{
    ConnectPlayer();
    ConnectText();
    AddInternalCalls(kHostNatives, std::size(kHostNatives));
}

void AnnounceClasses()
{
    AnnouncePlayerClasses();
    AnnounceGraphicsClasses();
    AnnounceMeshesClasses();
    AnnounceShaderClasses();
    AnnounceRenderingClasses();
    AnnounceTextClasses();
}

void StartManagers()
{
    SetGameManager(kTimeManagerSlot, CreateGameManagerFromCode(TimeManager::kClassID));
    gGraphicsCaps.maxTextureSize = 4096;
    gGraphicsCaps.npotSupport = kNPOTFull;
    s_Device.reset(new RecordingGfxDevice());
    SetCurrentGfxDevice(s_Device.get());
    SystemFontMap::SetFolders({DejaVuFolder()});
}
} // namespace

int main(int argc, char** argv)
{
    ManagedTestHost host;
    host.addBindings = &AddBindings;
    host.announceClasses = &AnnounceClasses;
    host.startManagers = &StartManagers;
    const int status = RunManagedTests(argc, argv, host);
    SetCurrentGfxDevice(nullptr);
    s_Device.reset();
    return status;
}
