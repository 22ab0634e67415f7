#pragma once
// What the GUI's bindings make of the arguments scripts pass: a style's address and a content.

#include "Runtime/IMGUI/GUIStyleDraw.h"
#include "Runtime/Mono/ScriptingExceptions.h"

// The address of a native style: checked, as nothing else stands between it and the record. A null
// address raises the null-reference error with an empty message.
inline const GUIStyle& StyleAtAddress(void* address)
{
    if (!address)
        RaiseNullExceptionNoMessage(nullptr);
    return *static_cast<const GUIStyle*>(address);
}

// The managed content converted into the shared content buffer.
inline GUIContent& ContentInBuffer(MonoObject* content)
{
    GUIContent& buffer = GetGUIContentBuffer();
    ManagedGUIContentToNative(content, buffer);
    return buffer;
}
