// Feeds bytes to the stored-form readers of the GUI text, GUI texture and GUI layer, then loads,
// measures and draws what was read on a recording device. Whatever the bytes, nothing may crash:
// a damaged element measures as some rectangle and draws as a nine-slice or nothing. Half the
// inputs damage a valid stored element, so the run reaches past the first fields without a corpus.
//
// Build and run:
//   cmake --preset fuzz && cmake --build --preset fuzz --target GUIElementReadFuzz
//   mkdir -p build/fuzz/corpus-gui && build/fuzz/Fuzz/GUIElementReadFuzz build/fuzz/corpus-gui -max_total_time=600

#include <cstdint>
#include <vector>

#include "Fuzz/DamageBytes.h"
#include "Fuzz/FuzzSetup.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Serialize/TransferUtility.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Graphics/GraphicsClasses.h"
#include "Runtime/Graphics/Testing/RecordingGfxDevice.h"
#include "Runtime/IMGUI/DrawGUITexture.h"
#include "Runtime/IMGUI/GUIElement.h"
#include "Runtime/IMGUI/GUIText.h"
#include "Runtime/IMGUI/GUITexture.h"
#include "Runtime/IMGUI/IMGUIClasses.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/CoreClasses.h"
#include "Runtime/Objects/EventManager.h"
#include "Runtime/Objects/ObjectSerialize.h"

namespace
{
const int kClasses[3] = {GUIText::kClassID, GUITexture::kClassID, GUILayer::kClassID};
std::vector<UInt8> s_Valid[3];
RecordingGfxDevice* s_Device = nullptr;
const Rectf kCamera(0.0f, 0.0f, 640.0f, 480.0f);

Object* New(int classID)
{
    return CreateObjectFromClassId(classID, 0, kMemBaseObject, kCreateObjectDefault);
}

std::vector<UInt8> WriteValid(int index)
{
    Object* object = New(kClasses[index]);
    object->ResetDefaults();
    if (GUIText* text = dynamic_cast<GUIText*>(object))
    {
        text->SetText("Stored text \xE2\x9C\x93");
        text->SetPixelOffset(Vector2f(10.4f, 10.6f));
    }
    if (GUITexture* texture = dynamic_cast<GUITexture*>(object))
    {
        texture->SetPixelInset(Rectf(-32.0f, -32.0f, 64.0f, 64.0f));
        texture->SetBorders(8, 8, 8, 8);
    }
    dynamic_array<UInt8> bytes(kMemSerialization);
    WriteObjectToMemory(*object, bytes, 0);
    DestroyObjectLocked(object);
    return std::vector<UInt8>(bytes.begin(), bytes.end());
}

// data[0] picks the class (and whether to damage), data[1..2] the first damaged byte; the rest
// is XORed in from there.
std::vector<UInt8> Damage(const std::vector<UInt8>& valid, const uint8_t* data, size_t size)
{
    if (size < 2)
        return valid;
    return XorInto(valid, size_t(data[0]) << 8 | data[1], data + 2, size - 2);
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartFuzzObjectModel();
    AnnounceGraphicsClasses();
    AnnounceIMGUIClasses();
    RegisterCoreClasses();
    ClassRegistry::InitializeAllClasses();
    ClassRegistry::CallInitializeCallbacks();
    s_Device = new RecordingGfxDevice();
    SetCurrentGfxDevice(s_Device);
    for (int i = 0; i < 3; ++i)
        s_Valid[i] = WriteValid(i);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const int index = data[0] % 3;
    const std::vector<UInt8> input = (data[0] & 4) ? Damage(s_Valid[index], data + 1, size - 1)
                                                   : std::vector<UInt8>(data + 1, data + size);
    dynamic_array<UInt8> bytes(kMemSerialization);
    bytes.assign(input.data(), input.data() + input.size());
    Object* object = New(kClasses[index]);
    ReadObjectFromMemory(*object, bytes, 0);
    object->OnLoaded(0);
    if (GUIElement* element = dynamic_cast<GUIElement*>(object))
    {
        element->GetScreenRect(kCamera);
        element->HitTest(320.0f, 240.0f, kCamera);
        element->RenderGUIElement(kCamera);
    }
    if (GUITexture* texture = dynamic_cast<GUITexture*>(object))
    {
        GUITextureGeometry geometry;
        texture->BuildGeometry(Rectf(0.0f, 0.0f, 100.0f, 50.0f), geometry);
        if (geometry.vertexCount != 0 && geometry.vertexCount != 16)
            __builtin_trap();
    }
    if (GUILayer* layer = dynamic_cast<GUILayer*>(object))
    {
        layer->Render();
        layer->HitTest(10.0f, 10.0f);
    }
    DestroyObjectLocked(object);
    s_Device->ClearCalls();
    return 0;
}
