// The toolkit's event camera over a clipping panel of 500 widget colliders (100 cells of 5 stacked
// trigger boxes) on a 640 x 960 screen: one frame of the primary camera with 5 fingers delivered
// through the host's touch table, alternately going down and coming up, each ray-picked through
// all colliders (respectPanelClipping on: every hit, sorted by distance, the panel's clip test)
// and dispatched to empty receivers; beside the same 5 rays cast by a script with
// Physics.RaycastAll and nothing more.
//
// Ratio to read: BM_CameraFrameWith5Touches / BM_Script5RaycastAll (what picking and dispatch add
// to the bare ray casts), per frame.

#include <benchmark/benchmark.h>
#include <mono/metadata/object.h>

#include <cstdio>
#include <cstdlib>

#include "Benchmarks/ScriptingBenchMain.h"
#include "Kits/Host/Touch.h"
#include "Runtime/Graphics/GraphicsClasses.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/Mono/ScriptingMethodRegistry.h"
#include "Runtime/Objects/BehaviourManager.h"
#include "Runtime/Objects/GameManagerTable.h"
#include "Runtime/Physics/PhysicsClasses.h"
#include "Runtime/Physics2D/Physics2DClasses.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Platform/PlatformConnection.h"
#include "Runtime/Platform/PlatformServices.h"
#include "Runtime/Platform/TouchTable.h"
#include "Runtime/Platform/Testing/TouchTableResponder.h"
#include "Runtime/Player/InputManager.h"
#include "Runtime/Player/PlayerClasses.h"
#include "Runtime/Player/PlayerConnection.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Rendering/CameraRegistry.h"
#include "Runtime/Rendering/RenderingClasses.h"

namespace
{
constexpr int kTouches = 5;
constexpr int kStack = 5;
View s_View(320.0f, 480.0f);
TouchTableResponder s_Responder;
TouchSource s_Touches;
double s_Time = 1.0;

ScriptingMethod* Method(const char* name)
{
    return GetScriptingManager().GetScriptingMethodRegistry().GetMethod("UICameraBench", "Scene", name);
}

int CallInt(const char* name, int argument = -1)
{
    ScriptingInvocation call(Method(name));
    if (argument >= 0)
        call.Arguments().AddInt(argument);
    return *static_cast<int*>(mono_object_unbox(call.Invoke()));
}

// The fingers at the centres of their cells, in the view's points (y down).
void DeliverFingers(TouchPhase phase)
{
    for (int i = 0; i < kTouches; ++i)
    {
        const int cell = 11 + i * 17;
        TouchReading reading;
        reading.phase = phase;
        reading.finger = i;
        reading.x = (30.0f + (cell % 10) * 60.0f) * 0.5f;
        reading.y = (960.0f - (45.0f + (cell / 10) * 90.0f)) * 0.5f;
        reading.tapCount = 1;
        s_Time += 0.01;
        s_Touches.Deliver(reading, s_Time);
    }
}

// One player frame as far as the camera goes: the input step, then every script's Update.
void Frame(TouchPhase phase)
{
    DeliverFingers(phase);
    GetInputManager().InputEndFrame();
    UpdateTouchesForFrame();
    GetBehaviourManager()->Update();
}

void BM_CameraFrameWith5Touches(benchmark::State& state)
{
    bool down = true;
    for (auto _ : state)
    {
        Frame(down ? TouchPhase::kBegan : TouchPhase::kEnded);
        down = !down;
    }
    if (!down)
        Frame(TouchPhase::kEnded);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CameraFrameWith5Touches)->Unit(benchmark::kMicrosecond);

void BM_Script5RaycastAll(benchmark::State& state)
{
    ScriptingMethod* cast = Method("RaycastAll");
    for (auto _ : state)
        benchmark::DoNotOptimize(ScriptingInvocation(cast).Invoke());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Script5RaycastAll)->Unit(benchmark::kMicrosecond);

void AnnounceClasses()
{
    AnnouncePlayerClasses();
    AnnounceGraphicsClasses();
    AnnounceRenderingClasses();
    AnnouncePhysicsModule();
}

// Both sides must find what the camera would: every ray through a whole stack, the camera's pick
// its topmost box, and a frame of fingers going down pressing 5 pointers.
void BuildScene()
{
    SetGameManager(kInputManagerSlot, CreateGameManagerFromCode(InputManager::kClassID));
    SetGameManager(kTimeManagerSlot, CreateGameManagerFromCode(TimeManager::kClassID));
    SetGameManager(kPhysicsManagerSlot, CreateGameManagerFromCode(PhysicsManager::kClassID));
    PlatformServices& services = GetPlatformServices();
    services.screenWidth = [] { return 640; };
    services.screenHeight = [] { return 960; };
    GetCameraRegistry().SetWindowRect(Rectf(0.0f, 0.0f, 640.0f, 960.0f));
    GetTouchTable().SetRenderingView(&s_View);
    s_Touches.SetTarget(&s_View, &s_Responder);
    InitTouches();

    ScriptingInvocation prepare(Method("Prepare"));
    prepare.Arguments().AddInt(kTouches);
    prepare.Invoke();
    const int hits = CallInt("RaycastAll");
    if (hits != kTouches * kStack)
    {
        std::fprintf(stderr, "UICameraBench: the script's rays hit %d boxes, not %d\n", hits, kTouches * kStack);
        std::exit(1);
    }
    for (int i = 0; i < kTouches; ++i)
        if (CallInt("PickedStackDepth", i) != kStack - 1)
        {
            std::fprintf(stderr, "UICameraBench: touch %d did not pick the top of its stack\n", i);
            std::exit(1);
        }
    Frame(TouchPhase::kBegan);
    const int pressed = CallInt("PressedPointers");
    Frame(TouchPhase::kEnded);
    if (pressed != kTouches)
    {
        std::fprintf(stderr, "UICameraBench: %d pointers pressed, not %d\n", pressed, kTouches);
        std::exit(1);
    }
}
}  // namespace

int main(int argc, char** argv)
{
    ConnectPlayer();
    ConnectGraphics();
    ConnectRendering();
    ConnectPhysics();
    // The mouse events end with a 2D query.
    ConnectPhysics2D();
    ConnectPlatform();
    return RunBenchmarksInScriptingHost(argc, argv, {"OrvunGame.dll", "UICameraBenchScripts.dll"}, &AnnounceClasses,
                                        &BuildScene);
}
