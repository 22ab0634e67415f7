/*
 * Bridges script calls to native procedural materials and textures. Calls that take an input name
 * turn the managed object and the name into a NamedInput, forward to the material and convert the
 * answer back; the settings calls do the same without a name. The rebuild queue and the processor
 * usage belong to a SubstanceSystem that may be absent, so those calls test for it first. The
 * table near the end ties each script-facing function to its managed name, and both exported
 * functions hand out that one table.
 */
#include "Runtime/Shaders/Bindings/ProceduralMaterialBindings.h"

#include <mono/metadata/appdomain.h>
#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Math/ColorRGBABytes.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Mono/ScriptingArrays.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Mono/ScriptingStrings.h"
#include "Runtime/Shaders/Procedural/ProceduralMaterial.h"
#include "Runtime/Shaders/Procedural/ProceduralTexture.h"
#include "Runtime/Shaders/Procedural/SubstanceSystem.h"

namespace
{
// m_Flags bit 2: the material is generated when it loads.
constexpr uint32_t kGeneratedAtLoad = 0x4;
// The largest block GetPixels32 answers: the largest texture's pixels.
constexpr int64_t kMaxPixelBlock = int64_t(16384) * 16384;

// Crosses the script boundary by value when returned and by pointer when passed in, so the order
// and size of the four floats must match the managed struct.
struct ScriptVector4
{
    float x, y, z, w;
};

// The converted pointer is dereferenced at once, so callers get a reference and have no null case
// to handle. Calls that accept a missing object use ManagedObjectToNativeOrNull instead.
ProceduralMaterial& Self(MonoObject* self) { return *ManagedObjectToNative<ProceduralMaterial>(self); }
ProceduralTexture& Texture(MonoObject* self) { return *ManagedObjectToNative<ProceduralTexture>(self); }

// The material and an input's name. The material is converted first: a null one raises before a
// string exists.
struct NamedInput
{
    // Borrowed, not owned: the record is meant to live only for the length of one script call.
    ProceduralMaterial& material;
    std::string name;
};
NamedInput Named(MonoObject* self, MonoString* inputName)
{
    ProceduralMaterial& material = Self(self);
    return {material, ManagedStringToStdString(inputName)};
}

// Finds the field by name and does nothing when the class has no such field, so a renamed managed
// field simply keeps its default. As mono_field_set_value expects, value is the address of the
// data for a value type, but the object pointer itself for a string or an array.
void SetField(MonoObject* object, MonoClass* klass, const char* field, void* value)
{
    if (MonoClassField* found = mono_class_get_field_from_name(klass, field))
        mono_field_set_value(object, found, value);
}

// Builds one managed description per input, in the order of the material's input list, so an index
// in the array matches an index in GetInputs.
MonoArray* GetProceduralPropertyDescriptions(MonoObject* self)
{
    ProceduralMaterial& material = Self(self);
    MonoClass* klass = GetScriptingManager().GetCommonClasses().proceduralPropertyDescription;
    MonoClass* stringClass = GetScriptingManager().GetCommonClasses().systemString;
    const std::vector<SubstanceInput>& inputs = material.GetInputs();
    MonoArray* descriptions = NewManagedArray(klass, inputs.size());
    for (size_t i = 0; i < inputs.size(); ++i)
    {
        const SubstanceInput& input = inputs[i];
        MonoObject* description = mono_object_new(mono_domain_get(), klass);
        mono_runtime_object_init(description);
        // Stored before its fields are filled: from here on the array keeps the description
        // reachable while the strings and the options array below allocate and may start a
        // collection.
        SetManagedObjectArrayElement(descriptions, i, description);
        SetField(description, klass, "name", StdStringToManaged(input.name));
        SetField(description, klass, "label", StdStringToManaged(input.label));
        SetField(description, klass, "group", StdStringToManaged(input.group));
        // Copied to a local int because SetField needs an address holding a value exactly as wide
        // as the managed field.
        int type = input.type;
        SetField(description, klass, "type", &type);
        // MonoBoolean rather than bool, since this is the type Mono uses for a managed boolean
        // field.
        MonoBoolean ranged = input.flags.Has(kSubstanceInputRanged);
        SetField(description, klass, "hasRange", &ranged);
        float minimum = input.minimum, maximum = input.maximum, step = input.step;
        SetField(description, klass, "minimum", &minimum);
        SetField(description, klass, "maximum", &maximum);
        SetField(description, klass, "step", &step);
        // An input without enum values still gets an array, of length zero, so a script can loop
        // over the options without a null test.
        MonoArray* options = NewManagedArray(stringClass, input.enumValues.size());
        for (size_t k = 0; k < input.enumValues.size(); ++k)
            SetManagedStringArrayElement(options, k, StdStringToManaged(input.enumValues[k].text));
        SetField(description, klass, "enumOptions", options);
    }
    return descriptions;
}

MonoBoolean HasProceduralProperty(MonoObject* self, MonoString* inputName)
{
    const NamedInput input = Named(self, inputName);
    return input.material.HasProceduralProperty(input.name);
}
MonoBoolean GetProceduralBoolean(MonoObject* self, MonoString* inputName)
{
    const NamedInput input = Named(self, inputName);
    return input.material.GetProceduralBoolean(input.name);
}
void SetProceduralBoolean(MonoObject* self, MonoString* inputName, MonoBoolean value)
{
    const NamedInput input = Named(self, inputName);
    // A MonoBoolean is a byte; comparing with 0 makes any nonzero value true.
    input.material.SetProceduralBoolean(input.name, value != 0);
}
float GetProceduralFloat(MonoObject* self, MonoString* inputName)
{
    const NamedInput input = Named(self, inputName);
    return input.material.GetProceduralFloat(input.name);
}
void SetProceduralFloat(MonoObject* self, MonoString* inputName, float value)
{
    const NamedInput input = Named(self, inputName);
    input.material.SetProceduralFloat(input.name, value);
}
ScriptVector4 GetProceduralVector(MonoObject* self, MonoString* inputName)
{
    const NamedInput input = Named(self, inputName);
    float value[4];
    input.material.GetProceduralVector(input.name, value);
    return ScriptVector4{value[0], value[1], value[2], value[3]};
}
void INTERNAL_CALL_SetProceduralVector(MonoObject* self, MonoString* inputName, const ScriptVector4* vector)
{
    const NamedInput input = Named(self, inputName);
    // Copied field by field into the array the material takes, so nothing depends on reading the
    // struct as if it were an array.
    const float value[4] = {vector->x, vector->y, vector->z, vector->w};
    input.material.SetProceduralVector(input.name, value);
}
// A colour crosses as four floats, like a vector.
ScriptVector4 GetProceduralColor(MonoObject* self, MonoString* inputName)
{
    return GetProceduralVector(self, inputName);
}
// The four channels go through in the order they arrive, with no colour space conversion at this
// level.
void INTERNAL_CALL_SetProceduralColor(MonoObject* self, MonoString* inputName, const ScriptVector4* color)
{
    INTERNAL_CALL_SetProceduralVector(self, inputName, color);
}
int GetProceduralEnum(MonoObject* self, MonoString* inputName)
{
    const NamedInput input = Named(self, inputName);
    return input.material.GetProceduralEnum(input.name);
}
void SetProceduralEnum(MonoObject* self, MonoString* inputName, int index)
{
    const NamedInput input = Named(self, inputName);
    input.material.SetProceduralEnum(input.name, index);
}
MonoObject* GetProceduralTexture(MonoObject* self, MonoString* inputName)
{
    // Declared outside the block so that the name string is destroyed before the wrapper is made.
    // A Mono exception can unwind native frames without running C++ destructors, so a string still
    // alive at that point could leak.
    Texture2D* texture;
    {
        const NamedInput input = Named(self, inputName);
        texture = input.material.GetProceduralTexture(input.name);
    }
    return NativeObjectToManaged(texture);
}
void SetProceduralTexture(MonoObject* self, MonoString* inputName, MonoObject* texture)
{
    const NamedInput input = Named(self, inputName);
    // The OrNull conversion lets a script pass no texture, which clears the way for a null pointer
    // to reach the material; the material itself has no such option.
    input.material.SetProceduralTexture(input.name, ManagedObjectToNativeOrNull<Texture2D>(texture));
}
MonoBoolean IsProceduralPropertyCached(MonoObject* self, MonoString* inputName)
{
    const NamedInput input = Named(self, inputName);
    return input.material.IsProceduralPropertyCached(input.name);
}
void CacheProceduralProperty(MonoObject* self, MonoString* inputName, MonoBoolean cached)
{
    const NamedInput input = Named(self, inputName);
    input.material.CacheProceduralProperty(input.name, cached != 0);
}

void ClearCache(MonoObject* self) { Self(self).ClearCache(); }
int get_cacheSize(MonoObject* self) { return Self(self).GetWorkingCacheLevel(); }
void set_cacheSize(MonoObject* self, int size) { Self(self).SetCacheSize(size); }
int get_animationUpdateRate(MonoObject* self) { return Self(self).GetAnimationUpdateRate(); }
void set_animationUpdateRate(MonoObject* self, int rate) { Self(self).SetAnimationUpdateRate(rate); }
void RebuildTextures(MonoObject* self) { Self(self).RebuildTextures(); }
void RebuildTexturesImmediately(MonoObject* self) { Self(self).RebuildTexturesImmediately(); }
MonoBoolean get_isProcessing(MonoObject* self)
{
    // Converted before the system is looked up, so the material goes through the same conversion
    // whether or not a system exists. With no system nothing can be queued, and the answer is
    // false.
    ProceduralMaterial& material = Self(self);
    SubstanceSystem* system = GetSubstanceSystem();
    return system && system->IsMaterialQueued(&material);
}
// Takes no material: it empties the queue of the shared system, so rebuilds waiting for other
// materials are dropped too.
void StopRebuilds()
{
    if (SubstanceSystem* system = GetSubstanceSystem())
        system->ClearProcessingQueue();
}
// Either source is enough: the stored flag bit, or a loading behaviour other than Nothing.
// Behaviours besides Generate therefore also answer true.
MonoBoolean get_isLoadTimeGenerated(MonoObject* self)
{
    const ProceduralMaterial& material = Self(self);
    return material.HasFlag(kGeneratedAtLoad) || material.GetLoadingBehavior() != kProceduralLoadNothing;
}
// Writes the loading behaviour only and does not itself touch the flag bit the getter also reads.
// True replaces any other behaviour with Generate, so writing back a true that was just read can
// change the behaviour.
void set_isLoadTimeGenerated(MonoObject* self, MonoBoolean generated)
{
    Self(self).SetLoadingBehavior(generated ? kProceduralLoadGenerate : kProceduralLoadNothing);
}
int get_loadingBehavior(MonoObject* self) { return Self(self).GetLoadingBehavior(); }
// A constant: it does not ask whether a SubstanceSystem exists.
MonoBoolean get_isSupported() { return true; }
// The setting is the system's, not a material's. With no system the getter gives 0 and the setter
// drops the value.
int get_substanceProcessorUsage()
{
    const SubstanceSystem* system = GetSubstanceSystem();
    return system ? system->GetProcessorUsage() : 0;
}
void set_substanceProcessorUsage(int usage)
{
    if (SubstanceSystem* system = GetSubstanceSystem())
        system->SetProcessorUsage(usage);
}
MonoString* get_preset(MonoObject* self) { return StdStringToManaged(Self(self).GetPreset()); }
void set_preset(MonoObject* self, MonoString* preset)
{
    // The same order as in Named: the material is converted before the preset text is allocated.
    ProceduralMaterial& material = Self(self);
    material.SetPreset(ManagedStringToStdString(preset));
}
MonoArray* GetGeneratedTextures(MonoObject* self)
{
    const std::vector<ProceduralTexture*>& textures = Self(self).GetTextures();
    // The element class is the general Texture, although the entries come from a list of
    // ProceduralTexture pointers; the list's order is kept.
    MonoArray* array = NewManagedArray(ClassIDToScriptingClass(ClassID::Texture), textures.size());
    for (size_t i = 0; i < textures.size(); ++i)
        SetManagedObjectArrayElement(array, i, NativeObjectToManaged(textures[i]));
    return array;
}
MonoObject* GetGeneratedTexture(MonoObject* self, MonoString* textureName)
{
    // The lookup's temporary string is gone before the wrapper is made, as in
    // GetProceduralTexture.
    ProceduralTexture* texture;
    {
        ProceduralMaterial& material = Self(self);
        texture = material.GetGeneratedTextureByName(ManagedStringToStdString(textureName));
    }
    return NativeObjectToManaged(texture);
}
MonoBoolean get_isReadable(MonoObject* self) { return Self(self).IsReadable(); }
void set_isReadable(MonoObject* self, MonoBoolean readable) { Self(self).SetFlag(kProceduralReadable, readable != 0); }

int GetProceduralOutputType(MonoObject* self) { return Texture(self).GetOutputType(); }
MonoObject* GetProceduralMaterial(MonoObject* self) { return NativeObjectToManaged(Texture(self).GetProceduralMaterial()); }
// Compares with a single upload state; a texture in any other state answers false.
MonoBoolean HasBeenGenerated(MonoObject* self)
{
    return Texture(self).GetUploadState() == ProceduralTexture::kUploadGenerated;
}

// The block is the image's lower-left corner, as wide and high as asked; it never writes past the
// array, and parts of the block beyond the image stay zero.
MonoArray* GetPixels32(MonoObject* self, int, int, int blockWidth, int blockHeight)
{
    const ProceduralTexture& texture = Texture(self);
    MonoClass* color32 = GetScriptingManager().GetCommonClasses().color32;
    // Multiplied in 64 bits: 65536 x 65536 would wrap to 0 in 32 bits and slip past the limit
    // below. A zero or negative side counts as no pixels and leads to an empty array.
    const int64_t pixels = blockWidth > 0 && blockHeight > 0 ? int64_t(blockWidth) * blockHeight : 0;
    if (pixels > kMaxPixelBlock)
    {
        ErrorString(FormatString("ProceduralTexture.GetPixels32: a block of %d x %d pixels is larger than any "
                                 "texture; nothing is read.",
                                 blockWidth, blockHeight));
        return NewManagedArray(color32, 0);
    }
    // A new managed array starts zeroed, so the early return after a failed read still hands back
    // a block of the size asked for, filled with zeros.
    MonoArray* array = NewManagedArray(color32, size_t(pixels));
    if (pixels == 0)
        return array;
    const ProceduralTextureParameters& image = texture.GetBakedParameters();
    // Clamped before the casts below, where a negative size would become an enormous size_t.
    const int width = std::max(image.width, 0), height = std::max(image.height, 0);
    // The texture is read as a whole image, so it goes into a temporary first and the wanted
    // corner is cut out afterwards.
    std::vector<ColorRGBABytes> whole(size_t(width) * size_t(height));
    if (!texture.GetPixels32(whole.data(), whole.size()))
        return array;
    ColorRGBABytes* out = GetManagedArrayStart<ColorRGBABytes>(array);
    // Only the overlap of block and image is copied. For a 4 x 4 block on an image 2 wide and 3
    // high, 3 rows of 2 pixels move, and row 1 goes from image index 2 to array index 4, since
    // each side steps by its own width.
    const int rows = std::min(blockHeight, height), columns = std::min(blockWidth, width);
    for (int y = 0; y < rows; ++y)
        std::copy_n(whole.data() + size_t(y) * width, columns, out + size_t(y) * blockWidth);
    return array;
}

// The managed name is made from the C++ function's own name, so renaming a function here also
// changes the script method it answers to.
#define ORVUN_CALL(name) {"OrvunEngine.ProceduralMaterial::" #name, BindingFunction(name)}
#define ORVUN_TEXTURE_CALL(name) {"OrvunEngine.ProceduralTexture::" #name, BindingFunction(name)}

// A new call needs an entry here as well as its function. Keep the ProceduralMaterial entries
// together ahead of the ProceduralTexture ones, the order GetProceduralMaterialBindings promises
// its callers.
const InternalCallEntry kProceduralMaterialBindings[] = {
    ORVUN_CALL(GetProceduralPropertyDescriptions),
    ORVUN_CALL(HasProceduralProperty),
    ORVUN_CALL(GetProceduralBoolean),
    ORVUN_CALL(SetProceduralBoolean),
    ORVUN_CALL(GetProceduralFloat),
    ORVUN_CALL(SetProceduralFloat),
    ORVUN_CALL(GetProceduralVector),
    ORVUN_CALL(INTERNAL_CALL_SetProceduralVector),
    ORVUN_CALL(GetProceduralColor),
    ORVUN_CALL(INTERNAL_CALL_SetProceduralColor),
    ORVUN_CALL(GetProceduralEnum),
    ORVUN_CALL(SetProceduralEnum),
    ORVUN_CALL(GetProceduralTexture),
    ORVUN_CALL(SetProceduralTexture),
    ORVUN_CALL(IsProceduralPropertyCached),
    ORVUN_CALL(CacheProceduralProperty),
    ORVUN_CALL(ClearCache),
    ORVUN_CALL(get_cacheSize),
    ORVUN_CALL(set_cacheSize),
    ORVUN_CALL(get_animationUpdateRate),
    ORVUN_CALL(set_animationUpdateRate),
    ORVUN_CALL(RebuildTextures),
    ORVUN_CALL(RebuildTexturesImmediately),
    ORVUN_CALL(get_isProcessing),
    ORVUN_CALL(StopRebuilds),
    ORVUN_CALL(get_isLoadTimeGenerated),
    ORVUN_CALL(set_isLoadTimeGenerated),
    ORVUN_CALL(get_loadingBehavior),
    ORVUN_CALL(get_isSupported),
    ORVUN_CALL(get_substanceProcessorUsage),
    ORVUN_CALL(set_substanceProcessorUsage),
    ORVUN_CALL(get_preset),
    ORVUN_CALL(set_preset),
    ORVUN_CALL(GetGeneratedTextures),
    ORVUN_CALL(GetGeneratedTexture),
    ORVUN_CALL(get_isReadable),
    ORVUN_CALL(set_isReadable),
    ORVUN_TEXTURE_CALL(GetProceduralOutputType),
    ORVUN_TEXTURE_CALL(GetProceduralMaterial),
    ORVUN_TEXTURE_CALL(HasBeenGenerated),
    ORVUN_TEXTURE_CALL(GetPixels32),
};
#undef ORVUN_CALL
#undef ORVUN_TEXTURE_CALL
}  // namespace

// The table has static storage, so the pointer handed out stays valid after the return.
BindingTable GetProceduralMaterialBindings()
{
    return {kProceduralMaterialBindings, std::size(kProceduralMaterialBindings)};
}

void RegisterProceduralMaterialBindings()
{
    // The count is taken from the array itself, so adding an entry needs no change here.
    AddInternalCalls(kProceduralMaterialBindings, std::size(kProceduralMaterialBindings));
}
