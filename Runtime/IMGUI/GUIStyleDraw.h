#pragma once
// A control's content and the GUI operations of the style record (declared with the record in
// Runtime/Mono/GUIStyle.h, which script fields store): choosing the state a control shows, and
// drawing a style in a rectangle (background, then image and text) in repaint events. Main
// thread only.

#include "Runtime/Core/Math/ColorRGBABytes.h"
#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Mono/GUIStyle.h"
#include "Runtime/Text/WideText.h"

class Font;
class Texture;
class TextLayoutGenerator;
struct GUIState;
typedef struct _MonoObject MonoObject;

// A control's content: its text and tooltip and an optional image.
struct GUIContent
{
    WideText text;
    WideText tooltip;
    Texture* image = nullptr;
};

// The content every binding that takes a content fills, and the one of prefix labels, so that a
// prefix label can be drawn while the first is in use.
GUIContent& GetGUIContentBuffer();
GUIContent& GetGUIPrefixContentBuffer();
// Reads the managed content's text, image and tooltip into the buffer; a null content is drawn
// as empty, with a warning.
void ManagedGUIContentToNative(MonoObject* content, GUIContent& buffer);

// The built-in "Arial.ttf", looked up once; null, logged, when missing.
Font* GetBuiltinGUIFont();
