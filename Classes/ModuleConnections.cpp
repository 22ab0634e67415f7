#include "Classes/ModuleConnections.h"

#include "Classes/LibEntryPoints.h"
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
void ConnectModules()
{
    ConnectPlayer();     // the managers' frame, pause, quit and level entries; loading thread; Application and Time calls
    ConnectGraphics();   // the texture classes; the settings managers' texture controls; texture uploads after loading; screen step; GPU check; render-texture pool
    ConnectShaders();    // the script mapper's and program assets' classes; property names, sub-program deletion
                         // and built-in texture binding for the graphics layer; the shader state's start and end
    ConnectMeshes();     // the mesh class
    ConnectRendering();  // cameras, culling and the frame's renderer steps
    ConnectText();       // the font and text-mesh classes; the loop's and the world's release of text layouts
    ConnectIMGUI();      // the GUI event dispatcher and the frame's GUI-event step
    ConnectAudio();      // the audio classes and IAudio; the loop's audio steps, pause, video textures, script filters
    ConnectPhysics();    // the physics manager's class, whose class set-up fills the loop's five physics entries
    ConnectNetwork();    // the network manager's and the master server interface's classes
    ConnectPlatform();   // the PlayerPrefs and input calls
    ConnectShell();      // folders, screenshots, screen manager, preferences, script messages, display link,
                         // SystemInfo calls
}
