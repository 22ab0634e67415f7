// The event dispatcher delivering queued events and the repaint to real OnGUI scripts: order by
// depth, layout and non-layout scripts, used events, Tab cycling, control IDs, and scripts that
// destroy themselves or throw.

#include <mono/metadata/appdomain.h>
#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

#include "GUIScriptFixture.h"
#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Core/Utilities/FixedBlockPool.h"
#include "Runtime/IMGUI/Bindings/EventBindings.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptComponentServices.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"

namespace
{
// Delivers events and repaints to recorder scripts and compares the log of their OnGUI calls. A
// log entry is the script's name and the event type it saw: 0 mouse down, 1 mouse up, 7 repaint, 8
// layout. Scripts are set up through named fields before a delivery, and taking the log empties
// it, so each comparison covers only what ran since the last one. Some tests go around the
// dispatcher and call the GUI state directly, and the last group calls the managed Event class
// through Mono.
constexpr int kTab = 9;

class GUIDispatchTest : public GUIScriptTest
{
};

TEST_F(GUIDispatchTest, WithoutAnOnGUIScriptAnEventSetsMouseUsedFalse)
{
    MonoBehaviour* taker = AddRecorder("A");
    SetInt(taker, "useOnType", InputEvent::kMouseDown);
    Deliver(Mouse(InputEvent::kMouseDown));
    EXPECT_TRUE(Dispatcher().GetMouseUsed());
    EXPECT_EQ("A:8,A:0", TakeLog());
    // With its game object gone, no OnGUI script is left to run.
    Orvun::DestroyObjectWithChecks(taker->GetGameObject());
    Deliver(Mouse(InputEvent::kMouseUp));
    // The next event alone resets the flag here; with scripts present it is kept until the
    // repaint.
    EXPECT_FALSE(Dispatcher().GetMouseUsed());
    EXPECT_EQ("", TakeLog());
}

TEST_F(GUIDispatchTest, TheFirstRegisteredOfTwoDefaultDepthScriptsGetsInputFirstAndIsPaintedLast)
{
    AddRecorder("A");
    AddRecorder("B");
    Deliver(Mouse(InputEvent::kMouseDown));
    EXPECT_EQ("A:8,B:8,A:0,B:0", TakeLog()) << "layout pass, then the event in registration order";
    // A repaint runs a layout pass of its own first, in registration order, and only the painting
    // goes in reverse.
    Dispatcher().Repaint();
    EXPECT_EQ("A:8,B:8,B:7,A:7", TakeLog()) << "painted from the highest entry down: A is in front";
}

TEST_F(GUIDispatchTest, ADepthSetInOnGUIOrdersTheScriptFromTheEventsThatFollowItsLayoutCall)
{
    AddRecorder("A");
    MonoBehaviour* front = AddRecorder("B");
    SetInt(front, "depth", 0);
    // B sets its depth during its layout call, which still comes after A's; the event calls that
    // follow are already sorted by it.
    Deliver(Mouse(InputEvent::kMouseDown));
    EXPECT_EQ("A:8,B:8,B:0,A:0", TakeLog()) << "depth 0 sorts before depth 1";
    Dispatcher().Repaint();
    EXPECT_EQ("A:8,B:8,A:7,B:7", TakeLog()) << "and is painted last, in front";
}

TEST_F(GUIDispatchTest, ANonLayoutScriptThatUsesAMouseDownHidesItFromTheLayoutScripts)
{
    AddRecorder("L");
    // The second argument false makes a script without layout. Such scripts get the event before
    // the layout scripts, although L was registered first.
    MonoBehaviour* plain = AddRecorder("N", false);
    SetInt(plain, "useOnType", InputEvent::kMouseDown);
    AddRecorder("M", false);
    Deliver(Mouse(InputEvent::kMouseDown));
    EXPECT_EQ("N:0,L:8", TakeLog()) << "the later plain script and the layout script's event pass are skipped";
    EXPECT_TRUE(Dispatcher().GetMouseUsed());
    // N uses only mouse downs, so the mouse up reaches all three scripts, and only L has a layout
    // call before it.
    Deliver(Mouse(InputEvent::kMouseUp));
    EXPECT_EQ("N:1,M:1,L:8,L:1", TakeLog());
    EXPECT_TRUE(Dispatcher().GetMouseUsed()) << "kept until the repaint";
    Dispatcher().Repaint();
    EXPECT_FALSE(Dispatcher().GetMouseUsed());
}

TEST_F(GUIDispatchTest, TabAndShiftTabCycleKeyboardFocusAcrossTheScriptsAndWrap)
{
    MonoBehaviour* a = AddRecorder("A");
    MonoBehaviour* b = AddRecorder("B");
    SetInt(a, "controls", 2);
    SetInt(b, "controls", 2);
    // Any event would do: it makes the scripts run and record their control IDs. The letter itself
    // moves no focus.
    Deliver(Key('x'));
    const std::string idsA = GetString(a, "ids"), idsB = GetString(b, "ids");
    int a0 = 0, a1 = 0, b0 = 0, b1 = 0;
    // Each script lists its IDs as numbers followed by semicolons; a count other than 2 means the
    // list is not what the steps below rely on.
    ASSERT_EQ(2, sscanf(idsA.c_str(), "%d;%d;", &a0, &a1)) << idsA;
    ASSERT_EQ(2, sscanf(idsB.c_str(), "%d;%d;", &b0, &b1)) << idsB;
    EXPECT_EQ(0, Dispatcher().GetKeyboardState().keyboardControl);

    struct Step
    {
        int modifiers;
        int expected;
    };
    // Starts with nothing focused, goes through A's two controls and B's two, and wraps to A's
    // first on the fifth Tab.
    const Step forward[] = {{0, a0}, {0, a1}, {0, b0}, {0, b1}, {0, a0}};
    for (const Step& step : forward)
    {
        Deliver(Key(kTab, step.modifiers));
        EXPECT_EQ(step.expected, Dispatcher().GetKeyboardState().keyboardControl);
    }
    Deliver(Key(kTab, InputEvent::kShift));
    EXPECT_EQ(b1, Dispatcher().GetKeyboardState().keyboardControl) << "Shift-Tab before the first wraps to the last";
    Deliver(Key(kTab, InputEvent::kShift));
    EXPECT_EQ(b0, Dispatcher().GetKeyboardState().keyboardControl);

    // An unused mouse down clears focus; then Shift-Tab starts from the last list's last control.
    Deliver(Mouse(InputEvent::kMouseDown));
    EXPECT_EQ(0, Dispatcher().GetKeyboardState().keyboardControl);
    Deliver(Key(kTab, InputEvent::kShift));
    EXPECT_EQ(b1, Dispatcher().GetKeyboardState().keyboardControl);
}

TEST_F(GUIDispatchTest, ControlIDsArePermanentOutsideOnGUIStableAcrossEventsAndMinusOneOnceUsed)
{
    GUIState& state = GetGUIState();
    // No OnGUI pass is open here, so the same hint gets a new number on each call.
    const int first = state.GetControlID(7, kFocusNative);
    EXPECT_EQ(first + 1, state.GetControlID(7, kFocusNative));

    MonoBehaviour* script = AddRecorder("A");
    SetInt(script, "controls", 3);
    SetInt(script, "focusType", kFocusPassive);
    Deliver(Mouse(InputEvent::kMouseDown));
    const std::string ids = GetString(script, "ids");
    Dispatcher().Repaint();
    EXPECT_EQ(ids, GetString(script, "ids")) << "the same call sequence, the same IDs";
    // Two empty strings would also compare equal above, so this makes sure that IDs were recorded.
    EXPECT_NE(std::string::npos, ids.find(';'));

    // The script now uses the mouse up before it asks for its IDs, and each request on a used
    // event returns -1.
    SetInt(script, "useOnType", InputEvent::kMouseUp);
    Deliver(Mouse(InputEvent::kMouseUp));
    EXPECT_EQ("-1;-1;-1;", GetString(script, "ids"));
}

TEST_F(GUIDispatchTest, NamedControlsAreFocusedByNameAndAnUnknownNameClearsFocus)
{
    GUIState& state = GetGUIState();
    ObjectGUIState objectState;
    state.BeginOnGUI(objectState);
    // An unnamed control comes first, so focusing "user" cannot pass by landing on the first
    // control.
    state.GetControlID(0, kFocusKeyboard);
    state.SetNextControlName("user");
    const int user = state.GetControlID(0, kFocusKeyboard);
    state.SetNextControlName("skipped");
    // The pending name meets a passive control, which cannot take keyboard focus, so the name is
    // not recorded.
    state.GetControlID(0, kFocusPassive);
    state.EndOnGUI();

    EXPECT_EQ("", state.GetNameOfFocusedControl());
    state.FocusControl("user");
    EXPECT_EQ(user, state.keyboardControl);
    EXPECT_EQ("user", state.GetNameOfFocusedControl());
    state.FocusControl("never");
    EXPECT_EQ(0, state.keyboardControl);
    // The unknown name above left the focus at 0, so it is set again to make the next clearing
    // visible.
    state.keyboardControl = user;
    state.FocusControl("skipped");
    EXPECT_EQ(0, state.keyboardControl) << "a passive control takes no name";
}

TEST_F(GUIDispatchTest, PressedButtonsRecordButtonsBelow32Only)
{
    // Queueing alone updates the pressed buttons; nothing is delivered in this test. Button 3 sets
    // bit 3, which is 8, and button 40 has no bit in the mask.
    Dispatcher().QueueEvent(Mouse(InputEvent::kMouseDown, 0, 0, 3));
    Dispatcher().QueueEvent(Mouse(InputEvent::kMouseDown, 0, 0, 40));
    EXPECT_EQ(8u, Dispatcher().GetPressedButtons());
    Dispatcher().QueueEvent(Mouse(InputEvent::kMouseUp, 0, 0, 40));
    EXPECT_EQ(8u, Dispatcher().GetPressedButtons());
    Dispatcher().QueueEvent(Mouse(InputEvent::kMouseUp, 0, 0, 3));
    EXPECT_EQ(0u, Dispatcher().GetPressedButtons());
    // Moves only update the last event, ignores are dropped.
    Dispatcher().QueueEvent(Mouse(InputEvent::kMouseMove, 5, 6));
    // A default event has the ignore type. It must neither be queued nor replace the move as the
    // last event.
    InputEvent ignore;
    Dispatcher().QueueEvent(ignore);
    // The two downs and two ups; neither the move nor the ignore was added.
    EXPECT_EQ(4u, Dispatcher().GetQueuedEvents().size());
    EXPECT_EQ(InputEvent::kMouseMove, Dispatcher().GetLastEvent().type);
    EXPECT_EQ(6.0f, Dispatcher().GetLastEvent().mousePosition.y);
}

TEST_F(GUIDispatchTest, AScriptDestroyingItselfInOnGUIIsSkippedFromThenOnAndTheOthersStillRun)
{
    MonoBehaviour* gone = AddRecorder("A");
    // The script goes away during its layout call, when the ordered entry for its event call is
    // already made. The pointer must not be used after the delivery.
    SetBool(gone, "destroySelf", true);
    AddRecorder("B");
    Deliver(Mouse(InputEvent::kMouseDown));
    EXPECT_EQ("A:8,B:8,B:0", TakeLog()) << "the destroyed script's ordered entry is skipped";
    Dispatcher().Repaint();
    EXPECT_EQ("B:8,B:7", TakeLog());
}

TEST_F(GUIDispatchTest, AThrowingOnGUIIsLoggedOnceAndTheExitSignalIsNot)
{
    MonoBehaviour* broken = AddRecorder("A");
    SetBool(broken, "throwInGUI", true);
    MonoBehaviour* leaving = AddRecorder("B");
    SetBool(leaving, "exitGUI", true);
    AddRecorder("C");
    LogCapture capture;
    Dispatcher().Repaint();
    // Neither the exception nor the exit signal keeps the other scripts from running, and A and B
    // are called again for the repaint after failing in layout.
    EXPECT_EQ("A:8,B:8,C:8,C:7,B:7,A:7", TakeLog());
    EXPECT_EQ(2, capture.Count("broken GUI A")) << "once for each of its two calls: " << capture.AllText();
    EXPECT_EQ(0, capture.Count("GUIExitException")) << capture.AllText();
    // This word occurs in both balance messages of the clip stack, for too many pushes and for too
    // many pops.
    EXPECT_EQ(0, capture.Count("GUIClips")) << "an exception leaves no clip pass open: " << capture.AllText();
    // The depth and the current script are put back even though A and B left OnGUI by an
    // exception.
    EXPECT_EQ(0, GetGUIState().onGUIDepth);
    EXPECT_EQ(nullptr, GetGUIState().currentObjectState);
}

TEST_F(GUIDispatchTest, WhileAnAuthorizationDialogIsPendingItAloneGetsTheEvents)
{
    AddRecorder("A");
    // Static, so that the lambda below can read it without a capture.
    static MonoBehaviour* s_Dialog = nullptr;
    s_Dialog = AddRecorder("D");
    // The dialog is a script of the manager's making; its list node is the manager's business.
    Dispatcher().SetDialogQuery([] { return s_Dialog; });
    Deliver(Mouse(InputEvent::kMouseDown));
    // A gets no call at all, not even for layout.
    EXPECT_EQ("D:8,D:0", TakeLog());
    // With no dialog pending, D is treated like any other script, in registration order after A.
    Dispatcher().SetDialogQuery([]() -> MonoBehaviour* { return nullptr; });
    Deliver(Mouse(InputEvent::kMouseUp));
    EXPECT_EQ("A:8,D:8,A:1,D:1", TakeLog());
}

// An entry holds its component's instance ID, resolved before each call, and two functions.
TEST_F(GUIDispatchTest, TheOrderedEntriesComeFromAPoolOfEntrySizedBlocks)
{
    AddRecorder("A");
    // Delivering to a layout script makes an ordered entry, so the pool exists when it is fetched.
    Deliver(Mouse(InputEvent::kMouseDown));
    FixedBlockPool* pool = GetGUIOrderedEntryPool();
    ASSERT_NE(nullptr, pool);
    // This is 24 bytes with 8-byte pointers and 16 with 4-byte ones.
    EXPECT_EQ(8u + 2 * sizeof(void*), GetGUIOrderedEntrySize());
    EXPECT_EQ(GetGUIOrderedEntrySize(), pool->GetBlockSize());
    EXPECT_EQ(32768u, pool->GetChunkSize());
}

// The managed Event over its native record.
class EventBindingTest : public GUIScriptTest
{
};

TEST_F(EventBindingTest, ANewEventReadsIgnoreAtTheOriginWithNoCommandName)
{
    // Type 11 is ignore, then the mouse position, then the command name between brackets, here
    // empty.
    EXPECT_EQ("11 0,0 []", CallCheck("Fresh"));
}

TEST_F(EventBindingTest, UseMakesBothTypesUsedEvenWithTheGUIDisabled)
{
    GetGUIState().enabled = 0;
    EXPECT_EQ("12 12", CallCheck("UseBoth"));
    // The first number is the type as stored, still key down; the second is the type the disabled
    // GUI reports.
    EXPECT_EQ("4 11", CallCheck("Types", InputEvent::kKeyDown, true)) << "a disabled GUI ignores key downs";
    EXPECT_EQ("7 7", CallCheck("Types", InputEvent::kRepaint, true));
    // The disabled state alone caused the 11: the same key down reads 4 both times once the GUI is
    // enabled.
    GetGUIState().enabled = 1;
    EXPECT_EQ("4 4", CallCheck("Types", InputEvent::kKeyDown, true));
}

TEST_F(EventBindingTest, KeyCodesKeepSixteenBitsAndCopiesOwnTheirCommandNames)
{
    // The low 16 bits of 0x51234 are 0x1234, which is 4660.
    EXPECT_EQ("4660", CallCheck("KeyCode", 0x51234, true));
    EXPECT_EQ("Copy Paste", CallCheck("CopyName"));
}

TEST_F(EventBindingTest, CleaningUpAnAttachedEventLeavesTheMasterEventAlone)
{
    GUIState& state = GetGUIState();
    state.masterEvent.SetCommandName("kept");
    MonoClass* klass = mono_class_from_name(mono_image_loaded("OrvunEngine"), "OrvunEngine", "Event");
    ASSERT_NE(nullptr, klass);
    // Counted before the object is attached; the same count at the end shows that attaching and
    // cleaning up left no record behind and freed none.
    const size_t owned = CountOwnedEventRecords();
    // mono_object_new only allocates and runs no constructor, so InitPtr is the first thing to set
    // the event's native pointer.
    MonoObject* attached = mono_object_new(mono_domain_get(), klass);
    void* zero = nullptr;
    // mono_runtime_invoke takes the address of a value-type argument, so the array holds a pointer
    // to the zero, not the zero itself.
    void* arguments[] = {&zero};
    MonoObject* exception = nullptr;
    mono_runtime_invoke(mono_class_get_method_from_name(klass, "InitPtr", 1), attached, arguments, &exception);
    ASSERT_EQ(nullptr, exception);
    mono_runtime_invoke(mono_class_get_method_from_name(klass, "Cleanup", 0), attached, nullptr, &exception);
    ASSERT_EQ(nullptr, exception);
    EXPECT_EQ(owned, CountOwnedEventRecords());
    EXPECT_STREQ("kept", state.masterEvent.GetCommandName()) << "the master event was not freed";

    // Internal_SetNativeEvent with 0 goes back to the master event.
    InputEvent other;
    // Points the shared state at a local, so the call below has to move it back before the local
    // goes away.
    state.currentEvent = &other;
    MonoMethod* setNative = mono_class_get_method_from_name(klass, "Internal_SetNativeEvent", 1);
    // A static method, so there is no object to pass; the argument array still holds the zero
    // pointer.
    mono_runtime_invoke(setNative, nullptr, arguments, &exception);
    EXPECT_EQ(&state.masterEvent, state.currentEvent);
}
}  // namespace
