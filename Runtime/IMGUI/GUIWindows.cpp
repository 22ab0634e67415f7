#include "Runtime/IMGUI/GUIWindows.h"

#include "Runtime/IMGUI/GUIState.h"

void BeginWindows(GUIState&, bool, bool)
{
}

void EndWindows(GUIState&, bool)
{
}

void RepaintModalWindow(GUIState&)
{
}

bool HasModalWindow(const GUIState&)
{
    return false;
}

IDList* GetFocusedWindowIDList(GUIState&)
{
    return nullptr;
}

int GetCurrentGUIWindowID()
{
    return -1;
}

void FocusGUIWindow(GUIState&, int)
{
}

void ReleaseGUIWindowReferences(GUIWindowState*)
{
}

void DestroyGUIWindowState(GUIWindowState*)
{
}
