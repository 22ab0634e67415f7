/*
 * Connects the managed webcam texture class to its native object: the table at the end pairs
 * managed method names with the functions here, and RegisterWebCamBindings hands that table to the
 * runtime. The plain accessors turn the managed wrapper into the native texture through Self and
 * forward one call. Pixel reads take a longer path: BufferPixel fetches one pixel from the
 * camera's buffer, and the result is stored as bytes or turned into floats by ToColor. GetPixel
 * and GetPixels ask CanReadPixels first, which logs why a read is refused.
 */
#include <mono/metadata/object.h>

#include <iterator>

#include "Runtime/Audio/Bindings/AudioBindings.h"
#include "Runtime/Audio/WebCamTexture.h"
#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/Core/Math/ColorRGBABytes.h"
#include "Runtime/Mono/ScriptingArrays.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Mono/ScriptingRuntime.h"
#include "Runtime/Mono/ScriptingStrings.h"
#include "Runtime/Rendering/Bindings/NewObjectForWrapper.h"

namespace
{
// Returns a reference without testing the pointer, so what happens to a wrapper that has no native
// object is left to ManagedObjectToNative.
WebCamTexture& Self(MonoObject* self) { return *ManagedObjectToNative<WebCamTexture>(self); }

// Pixel reads need a running camera and the buffer of the readable road; false after the message.
bool CanReadPixels(const WebCamTexture& texture)
{
    if (!texture.IsCaptureReady())
    {
        ErrorStringObject("Cannot get pixels when webcam is not running", texture.GetInstanceID());
        return false;
    }
    if (!texture.IsReadable())
    {
        ErrorStringObject("Cannot get pixels when webcam is non-readable", texture.GetInstanceID());
        return false;
    }
    // BufferPixel does arithmetic on this pointer without testing it, so a null buffer has to be
    // stopped here.
    if (!texture.GetImageBuffer())
    {
        ErrorStringObject("Cannot get pixels: the webcam has sent no frame yet (read after didUpdateThisFrame)",
                          texture.GetInstanceID());
        return false;
    }
    return true;
}

// The buffer holds BGRA; a pixel outside the video reads as zero.
ColorRGBABytes BufferPixel(const WebCamTexture& texture, int x, int y)
{
    if (x < 0 || y < 0 || x >= texture.GetVideoWidth() || y >= texture.GetVideoHeight())
        return ColorRGBABytes();
    // The offset is added before the cast, so it counts whole pixels, not bytes. Rows are
    // GetRowLength apart, which need not equal the video width: with a row length of 640, pixel
    // (3, 2) is element 2 * 640 + 3 = 1283.
    const uint8_t* bgra =
        reinterpret_cast<const uint8_t*>(texture.GetImageBuffer() + size_t(y) * texture.GetRowLength() + x);
    return ColorRGBABytes(bgra[2], bgra[1], bgra[0], bgra[3]);
}

ColorRGBA ToColor(const ColorRGBABytes& pixel)
{
    // The float divisor keeps the fraction that integer division would drop: 255 becomes 1.0 and
    // 51 becomes 0.2.
    return ColorRGBA(pixel.r / 255.0f, pixel.g / 255.0f, pixel.b / 255.0f, pixel.a / 255.0f);
}

void WebCamTexture_Internal_CreateWebCamTexture(MonoObject* wrapper, MonoString* device, int width, int height,
                                                int frameRate)
{
    WebCamTexture* texture = NewObjectForWrapper<WebCamTexture>(wrapper);
    texture->OnLoaded(kLoadModeCreatedByCode);
    texture->SetRequestedWidth(width);
    texture->SetRequestedHeight(height);
    texture->SetRequestedFPS(static_cast<float>(frameRate));
    texture->SetDeviceName(ConvertManagedString(device));
}

void WebCamTexture_INTERNAL_CALL_Play(MonoObject* self) { Self(self).Play(); }
void WebCamTexture_INTERNAL_CALL_Pause(MonoObject* self) { Self(self).Pause(); }
void WebCamTexture_INTERNAL_CALL_Stop(MonoObject* self) { Self(self).Stop(); }
MonoBoolean WebCamTexture_get_isPlaying(MonoObject* self) { return Self(self).IsPlaying(); }

MonoString* WebCamTexture_get_deviceName(MonoObject* self)
{
    // An empty name means that no device was chosen; the getter then reports the first camera
    // listed at this moment, or a fixed text when there is none. The stored name stays empty.
    const std::string& name = Self(self).GetDeviceName();
    if (!name.empty())
        return StdStringToManaged(name);
    const std::vector<WebCamDeviceInfo> cameras = ListWebCamDevices();
    return StdStringToManaged(cameras.empty() ? "no camera available." : cameras.front().name);
}

void WebCamTexture_set_deviceName(MonoObject* self, MonoString* name)
{
    Self(self).SetDeviceName(ConvertManagedString(name));
}

float WebCamTexture_get_requestedFPS(MonoObject* self) { return Self(self).GetRequestedFPS(); }
void WebCamTexture_set_requestedFPS(MonoObject* self, float fps) { Self(self).SetRequestedFPS(fps); }
int WebCamTexture_get_requestedWidth(MonoObject* self) { return Self(self).GetRequestedWidth(); }
void WebCamTexture_set_requestedWidth(MonoObject* self, int width) { Self(self).SetRequestedWidth(width); }
int WebCamTexture_get_requestedHeight(MonoObject* self) { return Self(self).GetRequestedHeight(); }
void WebCamTexture_set_requestedHeight(MonoObject* self, int height) { Self(self).SetRequestedHeight(height); }
MonoBoolean WebCamTexture_get_isReadable(MonoObject* self) { return Self(self).IsReadable(); }
// One-way for scripts: no binding in the table passes true. Afterwards GetPixel and GetPixels log
// an error and give zeros.
void WebCamTexture_MarkNonReadable(MonoObject* self) { Self(self).SetReadable(false); }

// The record's layout is asked of the runtime: the name is a reference, pointer-sized here.
MonoArray* WebCamTexture_get_devices()
{
    MonoClass* klass = GetScriptingManager().GetCommonClasses().webCamDevice;
    const std::vector<WebCamDeviceInfo> cameras = ListWebCamDevices();
    MonoArray* array = NewManagedArray(klass, cameras.size());
    const int elementSize = mono_class_value_size(klass, nullptr);
    // mono_field_get_offset counts from the start of a boxed object, header included, while array
    // elements are stored unboxed. With a 16-byte header, a field at offset 16 therefore lies at
    // byte 0 of its element.
    const size_t header = sizeof(MonoObject);
    MonoClassField* name = mono_class_get_field_from_name(klass, "m_Name");
    MonoClassField* flags = mono_class_get_field_from_name(klass, "m_Flags");
    for (size_t i = 0; i < cameras.size(); ++i)
    {
        char* element = static_cast<char*>(GetManagedArrayElementPtr(array, i, size_t(elementSize)));
        // The name is a reference written into memory the collector manages, so it goes through
        // the write barrier; a plain store could leave the collector unaware of the string. The
        // flags are a plain integer and need no barrier.
        mono_gc_wbarrier_generic_store(element + mono_field_get_offset(name) - header,
                                       reinterpret_cast<MonoObject*>(StdStringToManaged(cameras[i].name)));
        *reinterpret_cast<int32_t*>(element + mono_field_get_offset(flags) - header) = cameras[i].frontFacing ? 1 : 0;
    }
    return array;
}

ColorRGBA WebCamTexture_GetPixel(MonoObject* self, int x, int y)
{
    const WebCamTexture& texture = Self(self);
    // A refused read and a pixel outside the video both give zeros, but only the refused read logs
    // a message.
    return CanReadPixels(texture) ? ToColor(BufferPixel(texture, x, y)) : ColorRGBA(0, 0, 0, 0);
}

// A script's block is clipped to the video: what lies outside reads as zero.
MonoArray* WebCamTexture_GetPixels(MonoObject* self, int x, int y, int blockWidth, int blockHeight)
{
    const WebCamTexture& texture = Self(self);
    // Multiplied in 64 bits, because 65536 * 65536 would not fit in an int and could pass for a
    // small count.
    const int64_t count = int64_t(blockWidth) * blockHeight;
    // Each side is tested for its sign, since two negative sides give a positive product: -2 * -3
    // is 6.
    const bool valid = blockWidth >= 0 && blockHeight >= 0 && count <= INT32_MAX;
    MonoArray* array = NewManagedArray(GetScriptingManager().GetCommonClasses().color, valid ? size_t(count) : 0);
    // The array exists before this test, so a refused read still returns one of the requested
    // size, filled with zeros, and an invalid block returns an empty one. An empty block leaves
    // before CanReadPixels and logs nothing.
    if (!valid || count == 0 || !CanReadPixels(texture))
        return array;
    ColorRGBA* colors = GetManagedArrayStart<ColorRGBA>(array);
    // The index is relative to the block, not to the video: in a block 4 wide, row 2, column 1
    // lands at 2 * 4 + 1 = 9.
    for (int row = 0; row < blockHeight; ++row)
        for (int column = 0; column < blockWidth; ++column)
            colors[size_t(row) * blockWidth + column] = ToColor(BufferPixel(texture, x + column, y + row));
    return array;
}

// Fills the caller's array in place and returns it, or makes a new one when colors is null. A
// given array must hold exactly width * height elements; any other length is logged and answered
// with null.
MonoArray* WebCamTexture_GetPixels32(MonoObject* self, MonoArray* colors)
{
    const WebCamTexture& texture = Self(self);
    const int width = texture.GetVideoWidth();
    const int height = texture.GetVideoHeight();
    const size_t count = size_t(width) * height;
    if (colors && GetManagedArrayLength(colors) != count)
    {
        ErrorStringObject(FormatString("Input color array length needs to match width * height, but %d != %d * %d",
                                       static_cast<int>(GetManagedArrayLength(colors)), width, height),
                          texture.GetInstanceID());
        return nullptr;
    }
    if (!colors)
        colors = NewManagedArray(GetScriptingManager().GetCommonClasses().color32, count);
    // Before the first frame there is nothing to copy: a new array is returned as zeros, and a
    // caller's array keeps its old contents.
    if (!texture.GetImageBuffer())
        return colors;
    ColorRGBABytes* pixels = GetManagedArrayStart<ColorRGBABytes>(colors);
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column)
            pixels[size_t(row) * width + column] = BufferPixel(texture, column, row);
    return colors;
}

int WebCamTexture_get_videoRotationAngle(MonoObject* self) { return Self(self).GetVideoRotationAngle(); }
MonoBoolean WebCamTexture_get_videoVerticallyMirrored(MonoObject* self)
{
    return Self(self).IsVideoVerticallyMirrored();
}
MonoBoolean WebCamTexture_get_didUpdateThisFrame(MonoObject* self) { return Self(self).DidUpdateThisFrame(); }

// Builds the managed name and the function name from one word, so GetPixel is bound to
// WebCamTexture_GetPixel. A function whose name lacks that prefix does not compile here.
#define WEBCAM_BINDING(name) {"OrvunEngine.WebCamTexture::" #name, BindingFunction(WebCamTexture_##name)}
const InternalCallEntry kWebCamBindings[] = {
    WEBCAM_BINDING(Internal_CreateWebCamTexture),
    WEBCAM_BINDING(INTERNAL_CALL_Play),
    WEBCAM_BINDING(INTERNAL_CALL_Pause),
    WEBCAM_BINDING(INTERNAL_CALL_Stop),
    WEBCAM_BINDING(get_isPlaying),
    WEBCAM_BINDING(get_deviceName),
    WEBCAM_BINDING(set_deviceName),
    WEBCAM_BINDING(get_requestedFPS),
    WEBCAM_BINDING(set_requestedFPS),
    WEBCAM_BINDING(get_requestedWidth),
    WEBCAM_BINDING(set_requestedWidth),
    WEBCAM_BINDING(get_requestedHeight),
    WEBCAM_BINDING(set_requestedHeight),
    WEBCAM_BINDING(get_isReadable),
    WEBCAM_BINDING(MarkNonReadable),
    WEBCAM_BINDING(get_devices),
    WEBCAM_BINDING(GetPixel),
    WEBCAM_BINDING(GetPixels),
    WEBCAM_BINDING(GetPixels32),
    WEBCAM_BINDING(get_videoRotationAngle),
    WEBCAM_BINDING(get_videoVerticallyMirrored),
    WEBCAM_BINDING(get_didUpdateThisFrame),
};
#undef WEBCAM_BINDING
}  // namespace

void RegisterWebCamBindings() { AddInternalCalls(kWebCamBindings, std::size(kWebCamBindings)); }
