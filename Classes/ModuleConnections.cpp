#include "Classes/ModuleConnections.h"

#include <iterator>

#include "Classes/LibEntryPoints.h"
#include "Runtime/Animation/AnimationClasses.h"
#include "Runtime/Audio/AudioClasses.h"
#include "Runtime/Graphics/GraphicsClasses.h"
#include "Runtime/IMGUI/GUIEventDispatcher.h"
#include "Runtime/Meshes/MeshesClasses.h"
#include "Runtime/Network/NetworkClasses.h"
#include "Runtime/Physics/PhysicsClasses.h"
#include "Runtime/Platform/PlatformConnection.h"
#include "Runtime/Player/PlayerConnection.h"
#include "Runtime/Rendering/RenderingClasses.h"
#include "Runtime/Shaders/ShaderClasses.h"
#include "Runtime/Text/TextClasses.h"

// One line a module, lowest module first (the order of the top CMakeLists.txt's module list).
// Adding a module's upward entries is one Connect<Module>() in the module, filling all of them,
// and its line here. The graphics device's entries are the exception: they join when the device
// exists and leave with it (OnGfxDeviceCreated, ShutdownEngine).
namespace
{
const ModuleConnection kModuleConnections[] = {
    // the managers' frame, pause, quit and level entries; loading thread; Application and Time calls
    {SlotModule::Player, &ConnectPlayer},
    // the texture classes; the settings managers' texture controls; texture uploads after loading; screen step; GPU
    // check; render-texture pool; the GPU's finish at shut-down
    {SlotModule::Graphics, &ConnectGraphics},
    // the script mapper's and program assets' classes; property names, sub-program deletion and built-in texture
    // binding for the graphics layer; the shader state's start and end, the default shader and material
    {SlotModule::Shaders, &ConnectShaders},
    // the mesh class
    {SlotModule::Meshes, &ConnectMeshes},
    // cameras, culling and the frame's renderer steps; the current camera for render textures and pixel reads
    {SlotModule::Rendering, &ConnectRendering},
    // the font and text-mesh classes; the loop's and the world's release of text layouts
    {SlotModule::Text, &ConnectText},
    // the GUI event dispatcher and the frame's GUI-event step
    {SlotModule::IMGUI, &ConnectIMGUI},
    // the audio classes and IAudio; the loop's audio steps, pause, video textures, script filters
    {SlotModule::Audio, &ConnectAudio},
    // the clip classes
    {SlotModule::Animation, &ConnectAnimation},
    // the physics manager's class, whose class set-up fills the loop's five physics entries
    {SlotModule::Physics, &ConnectPhysics},
    // the network manager's and the master server interface's classes
    {SlotModule::Network, &ConnectNetwork},
    // the PlayerPrefs and input calls
    {SlotModule::Platform, &ConnectPlatform},
    // folders, screenshots, screen manager, preferences, script messages, display link, SystemInfo calls
    {SlotModule::Shell, &ConnectShell},
};
}  // namespace

const ModuleConnection* GetModuleConnections(size_t& count)
{
    count = std::size(kModuleConnections);
    return kModuleConnections;
}

void ConnectModules()
{
    for (const ModuleConnection& connection : kModuleConnections)
        connection.connect();
}
