#include "Classes/Modules/EngineModules.h"

#include <iterator>

#include "Runtime/Animation/AnimationClasses.h"
#include "Runtime/Audio/AudioClasses.h"
#include "Runtime/Graphics/GraphicsClasses.h"
#include "Runtime/IMGUI/IMGUIClasses.h"
#include "Runtime/IMGUI/IMGUIConnection.h"
#include "Runtime/Loading/UnloadUnusedAssets.h"
#include "Runtime/Meshes/MeshesClasses.h"
#include "Runtime/Navigation/Bindings/NavigationBindings.h"
#include "Runtime/Navigation/Components/NavigationClasses.h"
#include "Runtime/Network/NetworkClasses.h"
#include "Runtime/Particles/ParticlesClasses.h"
#include "Runtime/Physics/PhysicsClasses.h"
#include "Runtime/Physics2D/Physics2DClasses.h"
#include "Runtime/Platform/PlatformConnection.h"
#include "Runtime/Player/PlayerClasses.h"
#include "Runtime/Player/PlayerConnection.h"
#include "Runtime/Rendering/RenderingClasses.h"
#include "Runtime/Rendering/Skybox.h"
#include "Runtime/Shaders/ShaderClasses.h"
#include "Runtime/Terrain/TerrainClasses.h"
#include "Runtime/Text/TextClasses.h"

// Adding a module's upward entries is one Connect<Module>() in the module, filling all of them,
// and its row here. The graphics device's entries are the exception: they join when the device
// exists and leave with it (OnGfxDeviceCreated, ShutdownEngine).
namespace
{
const EngineModule kEngineModules[] = {
    // the level loads' collection of unused assets
    {SlotModule::UnusedAssets, nullptr, &ConnectUnusedAssets},
    // the player's, loading's and scripting's classes; the managers' frame, pause, quit and level entries; loading thread; Application and Time calls
    {SlotModule::Player, &AnnouncePlayerClasses, &ConnectPlayer},
    // the frame's update of the downloading web archives
    {SlotModule::WebArchives, nullptr, &ConnectWebArchives},
    // the texture classes; the settings managers' texture controls; texture uploads after loading; screen step; GPU
    // check; render-texture pool; the GPU's finish at shut-down
    {SlotModule::Graphics, &AnnounceGraphicsClasses, &ConnectGraphics},
    // the script mapper's and program assets' classes; property names, sub-program deletion and built-in texture
    // binding for the graphics layer; the shader state's start and end, the default shader and material
    {SlotModule::Shaders, &AnnounceShaderClasses, &ConnectShaders},
    // the frame's upload of finished procedural-material generations
    {SlotModule::ProceduralMaterials, nullptr, &ConnectProceduralMaterials},
    // the mesh class
    {SlotModule::Meshes, &AnnounceMeshesClasses, &ConnectMeshes},
    // cameras, culling and the frame's renderer steps; the current camera for render textures and pixel reads
    {SlotModule::Rendering, &AnnounceRenderingClasses, &ConnectRendering},
    // the render loop's skybox step
    {SlotModule::Skybox, nullptr, &ConnectSkybox},
    // the font and text-mesh classes; the loop's and the world's release of text layouts
    {SlotModule::Text, &AnnounceTextClasses, &ConnectText},
    // the GUI event dispatcher and the frame's GUI-event step
    {SlotModule::IMGUI, nullptr, &ConnectIMGUI},
    // the GUI's repaint, script GUI states, text-field and modal-window answers, default font, screen-space
    // element classes, cameras' GUI layers and Event calls
    {SlotModule::GUI, &AnnounceIMGUIClasses, &ConnectGUI},
    // the audio classes and IAudio; the loop's audio steps, pause, video textures, script filters
    {SlotModule::Audio, &AnnounceAudioModule, &ConnectAudio},
    // the clip classes
    {SlotModule::Animation, &AnnounceAnimationClasses, &ConnectAnimation},
    // the particle system's class; the frame's particle update and job sync, and the update after a level load
    {SlotModule::Particles, &AnnounceParticlesModule, &ConnectParticles},
    // the physics manager's class, whose class set-up fills the loop's five physics entries
    {SlotModule::Physics, &AnnouncePhysicsModule, &ConnectPhysics},
    // the 2D physics classes, whose settings class's set-up makes the world and fills the loop's three 2D entries
    {SlotModule::Physics2D, &AnnouncePhysics2DClasses, &ConnectPhysics2D},
    // the navigation classes, whose settings class's set-up makes the navigation manager and fills the loop's
    // navigation step
    {SlotModule::Navigation, &AnnounceNavigationClasses, &ConnectNavigation},
    // the terrain data's class, whose class set-up installs the terrain manager
    {SlotModule::Terrain, &AnnounceTerrainModule, &ConnectTerrain},
    // the network manager's and the master server interface's classes
    {SlotModule::Network, &AnnounceNetworkClasses, &ConnectNetwork},
    // the PlayerPrefs and input calls
    {SlotModule::Platform, nullptr, &ConnectPlatform},
};
}  // namespace

const EngineModule* GetEngineModules(size_t& count)
{
    count = std::size(kEngineModules);
    return kEngineModules;
}

void AnnounceEngineModuleClasses()
{
    for (const EngineModule& module : kEngineModules)
    {
        if (module.announceClasses)
            module.announceClasses();
    }
}

void ConnectEngineModules()
{
    for (const EngineModule& module : kEngineModules)
        module.connect();
}
