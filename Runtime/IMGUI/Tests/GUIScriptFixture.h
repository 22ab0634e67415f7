#pragma once
// OnGUI scripts (Tests/Managed/GUIScripts.cs) in a script runtime of this binary's own, with the
// GUI module connected as the player connects it, a screen of 1024 × 768 pixels and a fresh
// dispatcher and GUI state a test.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/IMGUI/GuiEventDispatcher.h"
#include "Runtime/Player/InputEvent.h"

class MonoBehaviour;
typedef struct _MonoClass MonoClass;
typedef struct _MonoObject MonoObject;

class GUIScriptTest : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A Recorder on a game object of its own, with its tag.
    MonoBehaviour* AddRecorder(const char* tag, bool layout = true);
    MonoBehaviour* AddScript(const char* className);
    void SetInt(MonoBehaviour* script, const char* field, int value);
    void SetBool(MonoBehaviour* script, const char* field, bool value);
    void SetFloat(MonoBehaviour* script, const char* field, float value);
    void SetString(MonoBehaviour* script, const char* field, const char* value);
    float GetFloat(MonoBehaviour* script, const char* field);
    int GetInt(MonoBehaviour* script, const char* field);
    std::string GetString(MonoBehaviour* script, const char* field);
    // The calls since the last take: "tag:type,...".
    static std::string TakeLog();
    // Calls a static of IMGUITests.EventChecks and answers its string (or int as text).
    static std::string CallCheck(const char* method, int argument = 0, bool hasArgument = false);
    static MonoClass* TestClass(const char* name);

    static InputEvent Mouse(int type, float x = 10.0f, float y = 10.0f, int button = 0);
    static InputEvent Key(int character, int modifiers = 0);
    void Deliver(const InputEvent& event);

    GuiEventDispatcher& Dispatcher() { return GetGuiEventDispatcher(); }

private:
    std::vector<int> m_GameObjects;
    // The screen automatic layout fits the scripts' GUI into.
    ScreenManager m_LayoutScreen;
};
