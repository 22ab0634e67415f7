#pragma once
// The label, button and toggle, native because scripts call them in nearly every OnGUI: each
// reads the current event, reacts to it and draws itself in repaint events. A control becomes
// the hot control on a press inside it and clicks on a release inside it while still hot.

#include "Runtime/Core/Math/Rectf.h"

class GUIStyle;
struct GUIContent;
struct GUIState;

constexpr int kButtonHint = 2001146706;

void DoLabel(GUIState& state, const Rectf& rect, const GUIContent& content, const GUIStyle& style);
bool DoButton(GUIState& state, const Rectf& rect, const GUIContent& content, const GUIStyle& style);
bool DoToggle(GUIState& state, const Rectf& rect, int controlID, bool value, const GUIContent& content,
              const GUIStyle& style);
