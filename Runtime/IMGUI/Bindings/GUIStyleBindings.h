#pragma once
// The internal calls of the managed GUIStyle, GUIStyleState, RectOffset and GUISettings (their
// Init and Cleanup are the script bridge's, Runtime/Mono/Bindings/NativeWrapperBindings.h). A
// wrapper holds its native record in its first field; a null wrapper or record raises the
// null-reference error with an empty message. The calls that take a style's address raise the same
// for a null address and then draw or measure nothing.

#include <cstddef>

#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/Core/Math/Rectf.h"

// The argument records the managed drawing calls pass by reference, laid out as the managed
// structures are: the style's address first, so that the rectangle is at offset 8 on 64-bit.
struct InternalDrawArguments
{
    void* target;
    Rectf position;
    int isHover;
    int isActive;
    int on;
    int hasKeyboardFocus;
};

struct InternalDrawWithTextSelectionArguments
{
    void* target;
    Rectf position;
    int firstPos;
    int lastPos;
    ColorRGBA cursorColor;
    ColorRGBA selectionColor;
    int isHover;
    int isActive;
    int on;
    int hasKeyboardFocus;
    int drawSelectionAsComposition;
};

static_assert(offsetof(InternalDrawArguments, position) == sizeof(void*), "the rectangle follows the address");
static_assert(offsetof(InternalDrawWithTextSelectionArguments, position) == sizeof(void*),
              "the rectangle follows the address");

// Added before the first managed call.
void RegisterGUIStyleBindings();
