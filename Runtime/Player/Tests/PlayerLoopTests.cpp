#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Loading/PreloadManager.h"
#include "Runtime/Loading/PreloadManagerOperation.h"
#include "Runtime/Objects/Behaviour.h"
#include "Runtime/Objects/BehaviourManager.h"
#include "Runtime/Player/FrameTimingCounters.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/Player/PlayerLoopServices.h"

namespace
{
// The world the traced frame sees; each test sets it before a frame.
struct World
{
    float timeScale = 1.0f;
    // Counted down by grantFixedStep, so a frame uses it up and it must be set again before the
    // next one.
    int fixedStepsLeft = 0;
    bool textFieldActive = false;
    bool turnTextFieldOnInUpdate = false;
    bool deviceValid = true;
    bool deviceRecoversWhenHandled = false;
    // Follows beginDeviceFrame and endDeviceFrame, so that isDeviceInsideFrame answers as a device
    // would between the two.
    bool insideFrame = false;
    bool reenterFromUpdate = false;
    double updateSleepSeconds = 0.0;
};

// Kept at namespace scope because the service lambdas capture nothing and can reach only variables
// with static storage.
World s_World;
std::vector<std::string> s_Trace;
// One copy of the timing counters for each presentDevice call, taken at that moment because the
// counters are back at zero once the frame has ended.
std::vector<FrameTimingCounters> s_PresentedCounters;

void Trace(const std::string& step)
{
    s_Trace.push_back(step);
}

// The name has to be a literal or something else with static storage: the lambda has no captures,
// so a local variable would not compile here.
#define TRACE(name) [] { Trace(name); }

void FillEntries()
{
    PlayerLoopCallbacks& callbacks = GetPlayerLoopCallbacks();
    // Captureless lambdas per entry, so that each one traces its own number.
    PlayerLoopCallback entries[kPlayerLoopCallbackCount] = {
        TRACE("entry 0"),  TRACE("entry 1"),  TRACE("entry 2"),  TRACE("entry 3"),  TRACE("entry 4"),
        TRACE("entry 5"),  TRACE("entry 6"),  TRACE("entry 7"),  TRACE("entry 8"),  TRACE("entry 9"),
        TRACE("entry 10"), TRACE("entry 11"), TRACE("entry 12"), TRACE("entry 13"), TRACE("entry 14"),
    };
    // Entry 13 is filled although kFrameSteps has no row for it, so a frame that called it would
    // fail the comparison. Entry 14 has two rows, one inside the fixed steps and one after the
    // behaviour update.
    for (int i = 0; i < kPlayerLoopCallbackCount; ++i)
        callbacks[i] = entries[i];
}

void FillServices()
{
    PlayerLoopServices& s = GetPlayerLoopServices();
    s.integrateProceduralMaterials = TRACE("proceduralMaterials");
    s.releaseFinalizedRecords = TRACE("finalizedRecords");
    s.updateCursorInsideWindow = TRACE("cursorInsideWindow");
    s.advanceFrameTime = TRACE("advanceFrameTime");
    s.updateWebArchiveStreams = TRACE("webArchiveStreams");
    s.notifyInvisibleRenderers = TRACE("notifyInvisibleRenderers");
    // The argument goes into the trace, so the table checks the value passed as well as the
    // position of the call.
    s.releaseIdleRenderTextures = [](int frames) { Trace("releaseRenderTextures " + std::to_string(frames)); };
    s.cleanupTextCache = [](int frames) { Trace("cleanupTextCache " + std::to_string(frames)); };
    s.processInput = TRACE("processInput");
    // The mask tells most of these calls apart: 4 early in the frame, 1 in each fixed step, 32
    // while rendering. Steps 21 and 26 both pass 2 and differ only in their place in the trace.
    s.runDelayedCalls = [](int mask) { Trace("delayedCalls " + std::to_string(mask)); };
    s.getTimeScale = [] { return s_World.timeScale; };
    s.dispatchShellEvents = TRACE("shellEvents");
    // The value is tested before it is decremented: starting from 3, three calls return true and
    // the fourth returns false, leaving -1. Further calls keep returning false.
    s.grantFixedStep = [] { return s_World.fixedStepsLeft-- > 0; };
    s.audioFixedUpdate = TRACE("audioFixedUpdate");
    s.isTextFieldInputActive = [] { return s_World.textFieldActive; };
    s.dispatchGUIEvents = TRACE("guiEvents");
    s.sendMouseEvents = TRACE("sendMouseEvents");
    s.networkUpdate = TRACE("networkUpdate");
    s.beginParticleUpdate = TRACE("beginParticles");
    s.audioUpdate = TRACE("audioUpdate");
    s.updateLegacyParticles = TRACE("legacyParticles");
    s.endParticleUpdate = TRACE("endParticles");
    s.syncParticleJobs = TRACE("syncParticleJobs");
    s.updateAllRenderers = TRACE("updateAllRenderers");
    s.skinMeshes = TRACE("skinMeshes");
    s.dispatchScriptMessages = TRACE("scriptMessages");
    s.updateVideoTextures = TRACE("videoTextures");
    s.isDeviceValid = [] { return s_World.deviceValid; };
    s.isDeviceInsideFrame = [] { return s_World.insideFrame; };
    s.beginDeviceFrame = [] {
        Trace("beginDeviceFrame");
        s_World.insideFrame = true;
    };
    s.handleDeviceInvalidState = [] {
        Trace("handleInvalidState");
        // A recovering device becomes valid and reports true in the same call, so isDeviceValid
        // and the return value agree from then on. Otherwise the device stays lost and false is
        // returned.
        if (s_World.deviceRecoversWhenHandled)
            s_World.deviceValid = true;
        return s_World.deviceRecoversWhenHandled;
    };
    s.renderCameras = TRACE("renderCameras");
    s.repaintGUI = TRACE("repaintGUI");
    s.endDeviceFrame = [] {
        Trace("endDeviceFrame");
        s_World.insideFrame = false;
    };
    // Copying the counters here shows what the device could read at presentation, which a look
    // after the frame could not.
    s.presentDevice = [] {
        Trace("presentDevice");
        s_PresentedCounters.push_back(GetFrameTimingCounters());
    };
    s.resetDeviceFrameStats = TRACE("resetFrameStats");
    s.clearIntermediateRenderers = TRACE("clearIntermediateRenderers");
    s.applyScreenChanges = TRACE("applyScreenChanges");
    s.inputEndFrame = TRACE("inputEndFrame");
    s.resetInputAxes = TRACE("resetInputAxes");
    s.deliverGameCenterResult = TRACE("gameCenter");
    s.presentHook = [](int presenting) { Trace("presentHook " + std::to_string(presenting)); };
}

// A behaviour in the managers the frame walks; the script one also acts on the world in Update.
class TracingBehaviour : public Behaviour
{
public:
    TracingBehaviour(const char* updateTrace, bool isScript)
        : Behaviour(kMemBaseObject), m_UpdateTrace(updateTrace), m_IsScript(isScript)
    {
    }

    void Update() override
    {
        Trace(m_UpdateTrace);
        if (!m_IsScript)
            return;
        // This happens in the middle of the frame, after the loop has made its text-field query,
        // so a field can be off at the query and on by the end.
        if (s_World.turnTextFieldOnInUpdate)
            s_World.textFieldActive = true;
        // The nested call comes after this behaviour's own trace entry. If it were not refused,
        // its steps would appear in the trace in the middle of the outer frame's.
        if (s_World.reenterFromUpdate)
            PlayerLoop();
        if (s_World.updateSleepSeconds > 0.0)
            Thread::Sleep(s_World.updateSleepSeconds);
    }
    void FixedUpdate() override { Trace("fixedBehaviourUpdate"); }
    void LateUpdate() override { Trace("lateBehaviourUpdate"); }

    // The script sits in three managers at once, and each list needs a node of its own. The nodes
    // point back to this object, so it must outlive its time in the lists.
    BehaviourListNode m_Node{this};
    BehaviourListNode m_FixedNode{this};
    BehaviourListNode m_LateNode{this};

private:
    const char* m_UpdateTrace;
    bool m_IsScript;
};

// An operation the next frame must finish, so the loading step shows in the trace.
class TracedLoad : public PreloadManagerOperation
{
public:
    void RunOnLoadingThread() override {}
    void IntegrateOnMainThread() override
    {
        // This is the only sign of step 6 in the trace, so a frame run without a queued load would
        // lack the "preload" row.
        Trace("preload");
        SetProgress(1.0f);
        SetDone();
    }
    // Without this the frame would be free to leave the load for later, and the trace would depend
    // on timing.
    bool MustCompleteNextFrame() override { return true; }
};

void QueueTracedLoad()
{
    TracedLoad* load = new TracedLoad();
    GetPreloadManager().AddToQueue(load);
    // Gives up the creating reference once the operation is queued; the pointer must not be used
    // here after this.
    load->Release();
}

// When a step's trace appears.
enum Condition
{
    kAlways,
    kZeroTimeScale,
    // Once per frame, in the first fixed step; a frame without fixed steps leaves it out.
    kFirstFixedStep,
    kEachFixedStep,
    kDeviceValid,
    kDeviceInvalid,
    // Needs the field to be off before the frame and switched on during Update. A field that was
    // already on does not count.
    kTextFieldTurnedOn,
};

// One expected line of the trace. The order of the rows in the table is the order being tested, so
// a new step has to be inserted at its exact place.
struct Step
{
    const char* number;
    const char* trace;
    Condition condition;
};

// The frame in its specified order. Steps 1, 16, 41 and 44 leave no trace (the recursion flag,
// the text-field query, the allocators); step 6 shows through the queued load it integrates.
const Step kFrameSteps[] = {
    {"2", "proceduralMaterials", kAlways},
    // Not a numbered step: the compute buffers script finalisers left for the main thread.
    {"2", "finalizedRecords", kAlways},
    {"3", "cursorInsideWindow", kAlways},
    {"4", "advanceFrameTime", kAlways},
    {"5", "webArchiveStreams", kAlways},
    {"6", "preload", kAlways},
    {"7", "notifyInvisibleRenderers", kAlways},
    {"8", "releaseRenderTextures 15", kAlways},
    {"9", "cleanupTextCache 5", kAlways},
    {"10", "processInput", kAlways},
    {"11", "delayedCalls 4", kAlways},
    {"12", "entry 6", kZeroTimeScale},
    {"13", "shellEvents", kAlways},
    {"14.1", "entry 8", kFirstFixedStep},
    {"14.1", "entry 11", kFirstFixedStep},
    {"14.2", "audioFixedUpdate", kEachFixedStep},
    {"14.3", "fixedBehaviourUpdate", kEachFixedStep},
    {"14.4", "entry 3", kEachFixedStep},
    {"14.4", "entry 14", kEachFixedStep},
    {"14.5", "entry 4", kEachFixedStep},
    {"14.5", "entry 10", kEachFixedStep},
    {"14.6", "entry 0", kEachFixedStep},
    {"14.7", "delayedCalls 1", kEachFixedStep},
    {"15", "entry 5", kAlways},
    {"15", "entry 9", kAlways},
    {"17", "guiEvents", kAlways},
    {"18", "sendMouseEvents", kAlways},
    {"19", "entry 12", kAlways},
    {"20", "behaviourUpdate", kAlways},
    {"21", "delayedCalls 2", kAlways},
    {"22", "entry 2", kAlways},
    {"22", "entry 14", kAlways},
    {"22", "entry 1", kAlways},
    {"23", "networkUpdate", kAlways},
    {"24", "beginParticles", kAlways},
    {"25", "lateBehaviourUpdate", kAlways},
    {"26", "delayedCalls 2", kAlways},
    {"27", "audioUpdate", kAlways},
    {"28", "legacyParticles", kAlways},
    {"29", "entry 7", kDeviceValid},
    {"30", "endParticles", kAlways},
    {"31", "syncParticleJobs", kAlways},
    {"31", "updateAllRenderers", kAlways},
    {"32", "skinMeshes", kDeviceValid},
    {"33", "scriptMessages", kAlways},
    {"34", "updateManager", kAlways},
    {"35", "videoTextures", kDeviceValid},
    {"36", "beginDeviceFrame", kAlways},
    {"36", "handleInvalidState", kDeviceInvalid},
    {"36", "renderCameras", kDeviceValid},
    {"36", "repaintGUI", kDeviceValid},
    {"36", "delayedCalls 32", kAlways},
    {"36", "endDeviceFrame", kAlways},
    {"36", "presentHook 1", kAlways},
    {"36", "presentDevice", kAlways},
    {"36", "presentHook 0", kAlways},
    {"37", "clearIntermediateRenderers", kAlways},
    {"38", "applyScreenChanges", kAlways},
    {"39", "inputEndFrame", kAlways},
    {"40", "resetInputAxes", kTextFieldTurnedOn},
    {"42", "gameCenter", kAlways},
    {"43", "resetFrameStats", kAlways},
};

struct FrameCase
{
    const char* name;
    float timeScale;
    int fixedSteps;
    bool deviceValid;
    bool textFieldOnBefore;
    bool turnTextFieldOn;
};

bool IsFixedStep(const Step& step)
{
    return step.condition == kFirstFixedStep || step.condition == kEachFixedStep;
}

bool Holds(Condition condition, const FrameCase& frame)
{
    switch (condition)
    {
    case kAlways: return true;
    // An exact comparison is enough because the frames checked against the table use only 0 and 1
    // as time scale.
    case kZeroTimeScale: return frame.timeScale == 0.0f;
    case kDeviceValid: return frame.deviceValid;
    case kDeviceInvalid: return !frame.deviceValid;
    case kTextFieldTurnedOn: return !frame.textFieldOnBefore && frame.turnTextFieldOn;
    // The two fixed-step conditions end here, but ExpectedTrace sorts those rows out with
    // IsFixedStep before it asks.
    default: return false;
    }
}

// Builds the trace a frame should leave. Rows outside the fixed steps are added once if their
// condition holds, while the neighbouring fixed-step rows are repeated as a block. With three
// fixed steps the block gives 2 first-step rows and 3 times 8 repeated ones, 26 lines in all; with
// none it gives nothing.
std::vector<std::string> ExpectedTrace(const FrameCase& frame)
{
    std::vector<std::string> expected;
    const size_t count = sizeof(kFrameSteps) / sizeof(kFrameSteps[0]);
    for (size_t i = 0; i < count; ++i)
    {
        if (!IsFixedStep(kFrameSteps[i]))
        {
            if (Holds(kFrameSteps[i].condition, frame))
                expected.push_back(kFrameSteps[i].trace);
            continue;
        }
        size_t end = i;
        // Finds the end of the block. The fixed-step rows must stay next to each other in the
        // table, since a row between them would split the block and each half would be repeated
        // separately.
        while (end < count && IsFixedStep(kFrameSteps[end]))
            ++end;
        for (int fixedStep = 0; fixedStep < frame.fixedSteps; ++fixedStep)
        {
            for (size_t j = i; j < end; ++j)
            {
                // First-step rows are added in round 0 only, the others in every round.
                if (kFrameSteps[j].condition == kEachFixedStep || fixedStep == 0)
                    expected.push_back(kFrameSteps[j].trace);
            }
        }
        // The loop's own increment then moves on to the first row after the block.
        i = end - 1;
    }
    return expected;
}

class PlayerLoopTest : public testing::Test
{
protected:
    void SetUp() override
    {
        Thread::RecordMainThread();
        s_World = World();
        s_Trace.clear();
        s_PresentedCounters.clear();
        FillEntries();
        FillServices();
        CreateBehaviourManagers();
        // The managers must exist by now, because these calls go straight through the returned
        // pointers. The script joins three lists, while m_Updatable joins only the update
        // manager's, which gives step 34 a trace of its own.
        GetBehaviourManager()->AddBehaviour(m_Script.m_Node, 0);
        GetFixedBehaviourManager()->AddBehaviour(m_Script.m_FixedNode, 0);
        GetLateBehaviourManager()->AddBehaviour(m_Script.m_LateNode, 0);
        GetUpdateManager()->AddBehaviour(m_Updatable.m_Node, 0);
    }
    void TearDown() override
    {
        // Runs while the two behaviours are still alive: they are fixture members and are
        // destroyed only after TearDown, so the managers never outlive the nodes in their lists.
        DestroyBehaviourManagers();
        DestroyPreloadManager();
        GetPlayerLoopCallbacks() = PlayerLoopCallbacks();
        GetPlayerLoopServices() = PlayerLoopServices();
        GetFrameTimingCounters() = FrameTimingCounters();
    }

    // Sets up the five world fields a FrameCase describes and leaves the others alone, so a sleep,
    // a re-entry or a recovery chosen by the test beforehand stays in force. The trace is cleared
    // first and therefore holds this frame only.
    void RunFrame(const FrameCase& frame)
    {
        s_World.timeScale = frame.timeScale;
        s_World.fixedStepsLeft = frame.fixedSteps;
        s_World.deviceValid = frame.deviceValid;
        s_World.textFieldActive = frame.textFieldOnBefore;
        s_World.turnTextFieldOnInUpdate = frame.turnTextFieldOn;
        s_Trace.clear();
        QueueTracedLoad();
        PlayerLoop();
    }

    TracingBehaviour m_Script{"behaviourUpdate", true};
    TracingBehaviour m_Updatable{"updateManager", false};
};
}

TEST_F(PlayerLoopTest, FramesRunEveryStepInTheSpecifiedOrder)
{
    // The frames run one after another on the same managers, so state left behind by one would
    // show in the next. The third has the field on from the start and must not reset the input
    // axes; the last repeats the first, straight after the lost device.
    const FrameCase frames[] = {
        {"plain frame", 1.0f, 0, true, false, false},
        {"three fixed steps, text field turned on", 1.0f, 3, true, false, true},
        {"time stands still, text field stays on", 0.0f, 0, true, true, true},
        {"one fixed step, device lost", 1.0f, 1, false, false, false},
        {"plain frame again", 1.0f, 0, true, false, false},
    };
    LogCapture log;
    for (const FrameCase& frame : frames)
    {
        SCOPED_TRACE(frame.name);
        RunFrame(frame);
        EXPECT_EQ(ExpectedTrace(frame), s_Trace);
    }
    // Only the fourth frame has a lost device, and its one message must be the only thing logged
    // in all five frames.
    EXPECT_EQ(1, log.Count("Skipped rendering frame because GfxDevice is in invalid state (device lost)"));
    EXPECT_EQ(1u, log.Entries().size());
}

TEST_F(PlayerLoopTest, OnlyNearlyZeroTimeScalesRunTheZeroLengthPhysicsStep)
{
    // The sign is ignored and the limit lies between 0.0000005 and 0.000002: the smaller magnitude
    // still counts as zero, the larger does not.
    const struct
    {
        float timeScale;
        bool zeroStep;
    } cases[] = {{0.0f, true}, {0.0000005f, true}, {-0.0000005f, true}, {0.000002f, false}, {1.0f, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.timeScale);
        RunFrame({"", c.timeScale, 0, true, false, false});
        // Searches for the one entry because ExpectedTrace compares the time scale with exactly 0
        // and would not expect "entry 6" for 0.0000005.
        const bool ran = std::find(s_Trace.begin(), s_Trace.end(), "entry 6") != s_Trace.end();
        EXPECT_EQ(c.zeroStep, ran);
    }
}

TEST_F(PlayerLoopTest, TheDeviceReadsTheFixedStepCountWhenPresentingAndTheCountersAreZeroedAfter)
{
    s_World.updateSleepSeconds = 0.002;
    RunFrame({"", 1.0f, 3, true, false, false});
    ASSERT_EQ(1u, s_PresentedCounters.size());
    EXPECT_EQ(3u, s_PresentedCounters[0].fixedStepCount);
    // The script sleeps 0.002 seconds in Update, which is 2,000,000 nanoseconds. The check is a
    // lower bound because a sleep may last longer than asked.
    EXPECT_GE(s_PresentedCounters[0].behaviourUpdate, 2000000u);
    EXPECT_EQ(0u, GetFrameTimingCounters().fixedStepCount);
    EXPECT_EQ(0u, GetFrameTimingCounters().behaviourUpdate);
}

TEST_F(PlayerLoopTest, CallingTheLoopFromInsideUpdateIsRefusedAndTheOuterFrameGoesOn)
{
    s_World.reenterFromUpdate = true;
    LogCapture log;
    const FrameCase frame = {"", 1.0f, 0, true, false, false};
    RunFrame(frame);
    EXPECT_EQ(1, log.Count("PlayerLoop called recursively!"));
    // The refused inner call must leave no entry and must not cut the outer frame short, so the
    // trace equals that of an ordinary frame.
    EXPECT_EQ(ExpectedTrace(frame), s_Trace);
    // The flag is cleared at the end, so the next frame runs.
    s_World.reenterFromUpdate = false;
    RunFrame(frame);
    EXPECT_EQ(ExpectedTrace(frame), s_Trace);
    EXPECT_EQ(1, log.Count("PlayerLoop called recursively!"));
}

TEST_F(PlayerLoopTest, ADeviceThatRecoversOnTheFirstHandlingRendersNormally)
{
    s_World.deviceValid = false;
    s_World.deviceRecoversWhenHandled = true;
    LogCapture log;
    RenderFrame();
    // The list stops after the GUI repaint: ending the device frame and presenting are done by
    // PlayerLoop, not by RenderFrame. The device recovers within the call, so cameras render in
    // the same frame and nothing is logged.
    const std::vector<std::string> expected = {"beginDeviceFrame", "handleInvalidState", "renderCameras",
                                               "repaintGUI"};
    EXPECT_EQ(expected, s_Trace);
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(PlayerLoopTest, WithNothingAttachedAFrameRunsAndRendersNothing)
{
    // Empties both tables and removes the managers, so the loop has to check each of them before
    // use. TearDown destroys the managers again, which must therefore work when they are already
    // gone.
    GetPlayerLoopCallbacks() = PlayerLoopCallbacks();
    GetPlayerLoopServices() = PlayerLoopServices();
    DestroyBehaviourManagers();
    LogCapture log;
    PlayerLoop();
    // A second call shows that the first one ended properly: had the recursion flag stayed set,
    // this one would log an error.
    PlayerLoop();
    EXPECT_TRUE(s_Trace.empty());
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(PlayerLoopTest, TargetFrameRateIsStoredAndHandedToTheShell)
{
    // Static so that the lambda can write to it without a capture. It starts at -100, which
    // neither call passes, so a missing call would be noticed.
    static int s_ShellRate = -100;
    GetPlayerLoopServices().setDisplayLinkFrameRate = [](int rate) { s_ShellRate = rate; };
    SetTargetFrameRate(45);
    EXPECT_EQ(45, GetTargetFrameRate());
    EXPECT_EQ(45, s_ShellRate);
    // Zero has to be stored and passed on like any other rate.
    SetTargetFrameRate(0);
    EXPECT_EQ(0, GetTargetFrameRate());
    EXPECT_EQ(0, s_ShellRate);
}
