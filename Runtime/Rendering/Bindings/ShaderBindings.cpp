/*
 * Connects the managed Shader and Material classes to their native counterparts. Calls resolve
 * self to a native object, turn strings or integer IDs into property names, and pass the values
 * on. Global values go to one shared property sheet and global keywords to one shared set, while
 * material calls change a single material. Material_SetPass also updates the current pass record,
 * which keeps the shader and vertex channels of the pass last set. All entries are registered in
 * one run from the table at the end.
 */
#include "Runtime/Rendering/Bindings/ShaderBindings.h"

#include <cstring>
#include <iterator>

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Loading/BuiltinResourceManager.h"
#include "Runtime/Mono/ScriptingArrays.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Mono/ScriptingRuntime.h"
#include "Runtime/Mono/ScriptingStrings.h"
#include "Runtime/Rendering/CameraRegistry.h"
#include "Runtime/Rendering/ShaderWarmup.h"
#include "Runtime/Shaders/CurrentPass.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/ShaderLab/RuntimeShader.h"
#include "Runtime/Shaders/ShaderLab/Shader.h"
#include "Runtime/Shaders/ShaderLab/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderLab/ShaderLab.h"
#include "Runtime/Shaders/ShaderLab/SubShader.h"
#include "Runtime/Shaders/ShaderLab/TexEnv.h"

namespace
{
// The colour as it lies in managed memory: four floats in this order. It is copied field by field
// to and from the native colour and vector types, so only this struct has to match the managed
// layout.
struct ManagedColor
{
    float r, g, b, a;
};

// Two floats as scripts lay them out, used for texture offsets and scales.
struct ManagedVector2
{
    float x, y;
};

// Goes from a property's text to the index that the property sheets use as a key. Calls that take
// an int name expect a value made this way, which scripts get from PropertyToID.
int PropertyID(MonoString* name)
{
    return FastPropertyName(ConvertManagedString(name).c_str()).index;
}

// The way back: wraps an index as a name with no string lookup. The index isn't checked, so it
// must be one that PropertyID gave.
FastPropertyName PropertyName(int id)
{
    FastPropertyName name;
    name.index = id;
    return name;
}

// Dereferences with no test, so it is for calls that need a live shader; a shader argument that
// may be null must not come through here.
Shader& SelfShader(MonoObject* self)
{
    return *ManagedObjectToNative<Shader>(self);
}

// The same rule for materials. Material_Lerp also uses it for its two source materials, so those
// are required as much as self.
Orvun::Material& SelfMaterial(MonoObject* self)
{
    return *ManagedObjectToNative<Orvun::Material>(self);
}

// ---- Shader ----

MonoObject* Shader_Find(MonoString* name)
{
    return NativeObjectToManaged(GetScriptMapper().FindShader(ConvertManagedString(name)));
}

// Searches the built-in resources by class and name, where Shader_Find asks the script mapper.
MonoObject* Shader_FindBuiltin(MonoString* name)
{
    return NativeObjectToManaged(
        GetBuiltinResourceManager().GetResource(Shader::kClassID, ConvertManagedString(name).c_str()));
}

MonoBoolean Shader_get_isSupported(MonoObject* self)
{
    return SelfShader(self).IsSupported();
}

// The keyword goes into the one global set, while Material_EnableKeyword touches a single
// material.
void Shader_EnableKeyword(MonoString* keyword)
{
    GetGlobalShaderKeywordSet().Enable(CreateShaderKeyword(ConvertManagedString(keyword).c_str()));
}

void Shader_DisableKeyword(MonoString* keyword)
{
    // The text must become a keyword in the same way as in the enable call, or the two would not
    // meet on the same entry.
    GetGlobalShaderKeywordSet().Disable(CreateShaderKeyword(ConvertManagedString(keyword).c_str()));
}

int Shader_get_maximumLOD(MonoObject* self) { return SelfShader(self).GetMaximumLOD(); }
void Shader_set_maximumLOD(MonoObject* self, int lod) { SelfShader(self).SetMaximumLOD(lod); }
// These two act on a static limit of the Shader class and so take no self, unlike the pair above,
// which belongs to one shader.
int Shader_get_globalMaximumLOD() { return Shader::GetGlobalMaximumLOD(); }
void Shader_set_globalMaximumLOD(int lod) { Shader::SetGlobalMaximumLOD(lod); }

int Shader_get_renderQueue(MonoObject* self)
{
    const ShaderLab::RuntimeShader* runtime = SelfShader(self).GetRuntimeShader();
    // A shader with no runtime form still gets an answer, 2000, instead of a null dereference.
    return runtime ? runtime->GetRenderQueue() : 2000;
}

void Shader_INTERNAL_CALL_SetGlobalColor(int name, const ManagedColor* color)
{
    // The sheet stores a colour as a plain vector, with r, g, b and a in x, y, z and w. No colour
    // conversion happens on the way.
    ShaderLab::GetGlobalPropertySheet()->SetVector(name, Vector4f(color->r, color->g, color->b, color->a));
}

void Shader_SetGlobalFloat(int name, float value)
{
    ShaderLab::GetGlobalPropertySheet()->SetFloat(name, value);
}

void Shader_SetGlobalTexture(int name, MonoObject* texture)
{
    ShaderLab::GetGlobalPropertySheet()->SetTexture(name, ManagedObjectToNative<Texture>(texture));
}

void Shader_INTERNAL_CALL_SetGlobalMatrix(int name, const Matrix4x4f* matrix)
{
    // The matrix goes in under one name as a run of 16 floats, in the order m_Data holds them,
    // with no transposing.
    ShaderLab::GetGlobalPropertySheet()->SetArray(name, 16, matrix->m_Data);
}

// The environment of a global texture set before; none is made here, since it would show no
// texture and hide the shader's own default.
ShaderLab::TexEnv* GlobalTexEnv(const char* caller, int name)
{
    // Only looks up and may give null. Callers must test the result; the error is already logged
    // here, with the caller's name in front and the index turned back into text.
    ShaderLab::TexEnv* texEnv = ShaderLab::GetGlobalPropertySheet()->FindTexEnv(name);
    if (!texEnv)
        ErrorString(FormatString("%s: no global texture '%s'; set it with Shader.SetGlobalTexture first", caller,
                           FastPropertyName::GetName(name)));
    return texEnv;
}

void Shader_SetGlobalTexGenMode(MonoString* propertyName, int mode)
{
    // When the texture was never set, the call ends after the logged error and the mode is
    // dropped.
    if (ShaderLab::TexEnv* texEnv = GlobalTexEnv("SetGlobalTexGenMode", PropertyID(propertyName)))
        texEnv->SetTexGenMode(mode);
}

void Shader_SetGlobalTextureMatrixName(MonoString* propertyName, MonoString* matrixName)
{
    const std::string property = ConvertManagedString(propertyName);
    const std::string matrix = ConvertManagedString(matrixName);
    // The property name is checked first, so when both names are empty only its error is logged.
    // Neither failure changes anything.
    if (property.empty())
    {
        ErrorString("SetGlobalTextureMatrixName: Invalid empty propertyName");
        return;
    }
    if (matrix.empty())
    {
        ErrorString("SetGlobalTextureMatrixName: Invalid empty matrixName");
        return;
    }
    // Reached only with two non-empty names. What is stored is the index of the matrix name, not
    // the values of a matrix.
    if (ShaderLab::TexEnv* texEnv =
            GlobalTexEnv("SetGlobalTextureMatrixName", FastPropertyName(property.c_str()).index))
        texEnv->SetMatrixName(FastPropertyName(matrix.c_str()).index);
}

// Scripts can keep the returned index and pass it to the calls that take an int name, which saves
// converting the string each time.
int Shader_PropertyToID(MonoString* name)
{
    return PropertyID(name);
}

void Shader_WarmupAllShaders()
{
    WarmupAllShaders();
}

// ---- Material ----

MonoObject* Material_get_shader(MonoObject* self)
{
    return NativeObjectToManaged(SelfMaterial(self).GetShader());
}

void Material_set_shader(MonoObject* self, MonoObject* shader)
{
    // A null shader is let through as null, in contrast to creating a material from a shader,
    // where one is required.
    SelfMaterial(self).SetShader(ManagedObjectToNativeOrNull<Shader>(shader));
}

void Material_INTERNAL_CALL_SetColor(MonoObject* self, int name, const ManagedColor* color)
{
    SelfMaterial(self).SetColor(PropertyName(name), ColorRGBA(color->r, color->g, color->b, color->a));
}

// Registered as INTERNAL_CALL_GetColor, although the function lacks that prefix. The result is
// copied to the caller's storage through the out pointer.
void Material_GetColor(MonoObject* self, int name, ManagedColor* out)
{
    const ColorRGBA color = SelfMaterial(self).GetColor(PropertyName(name));
    *out = ManagedColor{color.r, color.g, color.b, color.a};
}

void Material_SetTexture(MonoObject* self, int name, MonoObject* texture)
{
    // Null is accepted and passed on, so a script can take a texture off the material.
    SelfMaterial(self).SetTexture(PropertyName(name), ManagedObjectToNativeOrNull<Texture>(texture));
}

MonoObject* Material_GetTexture(MonoObject* self, int name)
{
    return NativeObjectToManaged(SelfMaterial(self).GetTexture(PropertyName(name)));
}

void Material_Internal_GetTextureOffset(MonoObject* self, MonoString* name, ManagedVector2* out)
{
    // The offset and scale calls receive the property as text rather than as an ID, so the string
    // is converted on every call: first to an index, then wrapped as a name.
    const Vector2f offset = SelfMaterial(self).GetTextureOffset(PropertyName(PropertyID(name)));
    *out = ManagedVector2{offset.x, offset.y};
}

void Material_Internal_GetTextureScale(MonoObject* self, MonoString* name, ManagedVector2* out)
{
    const Vector2f scale = SelfMaterial(self).GetTextureScale(PropertyName(PropertyID(name)));
    *out = ManagedVector2{scale.x, scale.y};
}

void Material_INTERNAL_CALL_SetTextureOffset(MonoObject* self, MonoString* name, const ManagedVector2* offset)
{
    const int id = PropertyID(name);
    SelfMaterial(self).SetTextureOffset(PropertyName(id), Vector2f(offset->x, offset->y));
}

void Material_INTERNAL_CALL_SetTextureScale(MonoObject* self, MonoString* name, const ManagedVector2* scale)
{
    const int id = PropertyID(name);
    SelfMaterial(self).SetTextureScale(PropertyName(id), Vector2f(scale->x, scale->y));
}

void Material_INTERNAL_CALL_SetMatrix(MonoObject* self, int name, const Matrix4x4f* matrix)
{
    SelfMaterial(self).SetMatrix(PropertyName(name), *matrix);
}

// Registered as INTERNAL_CALL_GetMatrix. The native matrix is written whole to the caller's
// storage, so Matrix4x4f must match the managed matrix in layout.
void Material_GetMatrix(MonoObject* self, int name, Matrix4x4f* out)
{
    *out = SelfMaterial(self).GetMatrix(PropertyName(name));
}

void Material_SetFloat(MonoObject* self, int name, float value)
{
    SelfMaterial(self).SetFloat(PropertyName(name), value);
}

float Material_GetFloat(MonoObject* self, int name)
{
    return SelfMaterial(self).GetFloat(PropertyName(name));
}

MonoBoolean Material_HasProperty(MonoObject* self, int name)
{
    return SelfMaterial(self).HasProperty(PropertyName(name));
}

MonoString* Material_GetTag(MonoObject* self, MonoString* tag, MonoBoolean searchAll, MonoString* defaultValue)
{
    // The flag is turned round: scripts say whether to search all, and the native call takes the
    // opposite, so a searchAll of true arrives as false.
    return StdStringToManaged(
        SelfMaterial(self).GetTag(ConvertManagedString(tag), !searchAll, ConvertManagedString(defaultValue)));
}

void Material_Lerp(MonoObject* self, MonoObject* start, MonoObject* end, float t)
{
    // All three materials are resolved before anything is written, so the target is untouched
    // until each has been looked up.
    Orvun::Material& from = SelfMaterial(start);
    Orvun::Material& to = SelfMaterial(end);
    Orvun::Material& target = SelfMaterial(self);
    // These are references, not copies. When the target is also the start or the end, its sheet is
    // read and written in the same LerpFrom call, which has to allow for that.
    const ShaderLab::PropertySheet& fromSheet = from.GetProperties();
    const ShaderLab::PropertySheet& toSheet = to.GetProperties();
    ShaderLab::PropertySheet& sheet = target.GetProperties();
    // The factor is held to the range 0 to 1: -0.2 becomes 0, 1.5 becomes 1 and 0.25 stays as it
    // is, so the result doesn't go past either source.
    sheet.LerpFrom(fromSheet, toSheet, t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t));
    // The sheet was changed directly and not through the material's own setters, so the material
    // has to be told that its texture settings may differ.
    target.SetTextureSettingsChanged();
}

int Material_get_passCount(MonoObject* self)
{
    // This can differ from the limit Material_SetPass applies, which is counted on subshader 0.
    return SelfMaterial(self).GetPassCount();
}

// The passes of the subshader SetPass draws, which need not be the active one.
int DrawnSubShaderPassCount(const Orvun::Material& material)
{
    const Shader* shader = material.GetShader();
    const ShaderLab::RuntimeShader* runtime = shader ? shader->GetRuntimeShader() : nullptr;
    // No shader, no runtime form and no subshader all give 0. Material_SetPass then refuses every
    // pass number, so it never goes on to draw with a missing shader.
    return runtime && runtime->GetSubShaderCount() > 0 ? runtime->GetSubShader(0).GetPassCount() : 0;
}

MonoBoolean Material_SetPass(MonoObject* self, int pass)
{
    Orvun::Material& material = SelfMaterial(self);
    const int passCount = DrawnSubShaderPassCount(material);
    // Valid passes run from 0 to passCount - 1: with a count of 2, passes 0 and 1 go on, while -1
    // and 2 are logged and refused. The current pass record is left as it was.
    if (pass < 0 || pass >= passCount)
    {
        ErrorStringObject(
            FormatString("Trying to access pass %d, but material '%s' subshader (0) has only %d valid passes.", pass,
                         material.GetName(), passCount),
            material.GetInstanceID());
        return false;
    }
    // A pass ruled out by quality is no error, so it is refused without a message. This too comes
    // before the current pass record is touched.
    if (!PassEnabledByQuality(pass, material))
        return false;
    CurrentPass& current = GetCurrentPass();
    current.shader = material.GetShaderPPtr();
    // The second argument selects subshader 0, the one whose passes were counted above. The two
    // must stay in step, or the range check would guard the wrong subshader.
    const VertexChannelBindings* channels = material.SetPass(pass, 0);
    // The bindings are copied into the record, so it doesn't depend on the returned pointer later.
    // On null they are reset to the default, so the channels of an earlier pass don't stay paired
    // with the new shader.
    current.channels = channels ? *channels : VertexChannelBindings();
    return channels != nullptr;
}

int Material_get_renderQueue(MonoObject* self)
{
    return SelfMaterial(self).GetActualRenderQueue();
}

void Material_set_renderQueue(MonoObject* self, int queue)
{
    Orvun::Material& material = SelfMaterial(self);
    // The comparison is with the custom queue, not with the actual one that get_renderQueue
    // reports. If that getter says 3000 while the custom value is something else, writing 3000 is
    // still stored as custom.
    if (material.GetCustomRenderQueue() != queue)
        material.SetCustomRenderQueue(queue);
}

void Material_Internal_CreateWithString(MonoObject* self, MonoString* source)
{
    // This runs for a managed object that has no native material yet, so self must not go through
    // SelfMaterial. The native one is made first and then tied to the wrapper. The two calls below
    // work the same way from a shader and from another material.
    AttachManagedWrapper(self, Orvun::Material::CreateWithShaderText(ConvertManagedString(source), 0));
}

void Material_Internal_CreateWithShader(MonoObject* self, MonoObject* shader)
{
    AttachManagedWrapper(self, Orvun::Material::CreateWithShader(ManagedObjectToNative<Shader>(shader), 0));
}

void Material_Internal_CreateWithMaterial(MonoObject* self, MonoObject* source)
{
    AttachManagedWrapper(self, Orvun::Material::CreateWithMaterial(ManagedObjectToNative<Orvun::Material>(source), 0));
}

void Material_CopyPropertiesFromMaterial(MonoObject* self, MonoObject* source)
{
    Orvun::Material& material = SelfMaterial(self);
    // A null source is an expected mistake here: it is logged and the target keeps its properties.
    // Self is resolved first and has no such allowance.
    Orvun::Material* from = ManagedObjectToNativeOrNull<Orvun::Material>(source);
    if (!from)
    {
        ErrorString("Trying to copy properties from null material.");
        return;
    }
    material.CopyPropertiesFromMaterial(*from);
}

void Material_EnableKeyword(MonoObject* self, MonoString* keyword)
{
    SelfMaterial(self).EnableKeyword(ConvertManagedString(keyword));
}

void Material_DisableKeyword(MonoObject* self, MonoString* keyword)
{
    SelfMaterial(self).DisableKeyword(ConvertManagedString(keyword));
}

MonoArray* Material_get_shaderKeywords(MonoObject* self)
{
    // Builds a new managed array on each call, so a script that edits the array changes nothing
    // until it assigns it back.
    return StringVectorToManagedArray(SelfMaterial(self).GetShaderKeywords());
}

void Material_set_shaderKeywords(MonoObject* self, MonoArray* keywords)
{
    Orvun::Material& material = SelfMaterial(self);
    // The names are gathered first and handed over in one call, so the material gets the full list
    // at once. Order and duplicates stay as in the array, and an empty array gives an empty list.
    std::vector<std::string> names;
    for (size_t i = 0; i < GetManagedArrayLength(keywords); ++i)
        names.push_back(ConvertManagedString(GetManagedStringArrayElement(keywords, i)));
    material.SetShaderKeywords(names);
}

// Each string must match the managed namespace, class and method exactly, since the runtime finds
// the function by that text. The functions behind INTERNAL_CALL_GetColor and
// INTERNAL_CALL_GetMatrix have shorter names, so the strings can't be derived from the function
// names.
const InternalCallEntry kShaderBindings[] = {
    {"OrvunEngine.Shader::Find", BindingFunction(Shader_Find)},
    {"OrvunEngine.Shader::FindBuiltin", BindingFunction(Shader_FindBuiltin)},
    {"OrvunEngine.Shader::get_isSupported", BindingFunction(Shader_get_isSupported)},
    {"OrvunEngine.Shader::EnableKeyword", BindingFunction(Shader_EnableKeyword)},
    {"OrvunEngine.Shader::DisableKeyword", BindingFunction(Shader_DisableKeyword)},
    {"OrvunEngine.Shader::get_maximumLOD", BindingFunction(Shader_get_maximumLOD)},
    {"OrvunEngine.Shader::set_maximumLOD", BindingFunction(Shader_set_maximumLOD)},
    {"OrvunEngine.Shader::get_globalMaximumLOD", BindingFunction(Shader_get_globalMaximumLOD)},
    {"OrvunEngine.Shader::set_globalMaximumLOD", BindingFunction(Shader_set_globalMaximumLOD)},
    {"OrvunEngine.Shader::get_renderQueue", BindingFunction(Shader_get_renderQueue)},
    {"OrvunEngine.Shader::INTERNAL_CALL_SetGlobalColor", BindingFunction(Shader_INTERNAL_CALL_SetGlobalColor)},
    {"OrvunEngine.Shader::SetGlobalFloat", BindingFunction(Shader_SetGlobalFloat)},
    {"OrvunEngine.Shader::SetGlobalTexture", BindingFunction(Shader_SetGlobalTexture)},
    {"OrvunEngine.Shader::INTERNAL_CALL_SetGlobalMatrix", BindingFunction(Shader_INTERNAL_CALL_SetGlobalMatrix)},
    {"OrvunEngine.Shader::SetGlobalTexGenMode", BindingFunction(Shader_SetGlobalTexGenMode)},
    {"OrvunEngine.Shader::SetGlobalTextureMatrixName", BindingFunction(Shader_SetGlobalTextureMatrixName)},
    {"OrvunEngine.Shader::PropertyToID", BindingFunction(Shader_PropertyToID)},
    {"OrvunEngine.Shader::WarmupAllShaders", BindingFunction(Shader_WarmupAllShaders)},
    {"OrvunEngine.Material::get_shader", BindingFunction(Material_get_shader)},
    {"OrvunEngine.Material::set_shader", BindingFunction(Material_set_shader)},
    {"OrvunEngine.Material::INTERNAL_CALL_SetColor", BindingFunction(Material_INTERNAL_CALL_SetColor)},
    {"OrvunEngine.Material::INTERNAL_CALL_GetColor", BindingFunction(Material_GetColor)},
    {"OrvunEngine.Material::SetTexture", BindingFunction(Material_SetTexture)},
    {"OrvunEngine.Material::GetTexture", BindingFunction(Material_GetTexture)},
    {"OrvunEngine.Material::Internal_GetTextureOffset", BindingFunction(Material_Internal_GetTextureOffset)},
    {"OrvunEngine.Material::Internal_GetTextureScale", BindingFunction(Material_Internal_GetTextureScale)},
    {"OrvunEngine.Material::INTERNAL_CALL_SetTextureOffset", BindingFunction(Material_INTERNAL_CALL_SetTextureOffset)},
    {"OrvunEngine.Material::INTERNAL_CALL_SetTextureScale", BindingFunction(Material_INTERNAL_CALL_SetTextureScale)},
    {"OrvunEngine.Material::INTERNAL_CALL_SetMatrix", BindingFunction(Material_INTERNAL_CALL_SetMatrix)},
    {"OrvunEngine.Material::INTERNAL_CALL_GetMatrix", BindingFunction(Material_GetMatrix)},
    {"OrvunEngine.Material::SetFloat", BindingFunction(Material_SetFloat)},
    {"OrvunEngine.Material::GetFloat", BindingFunction(Material_GetFloat)},
    {"OrvunEngine.Material::HasProperty", BindingFunction(Material_HasProperty)},
    {"OrvunEngine.Material::GetTag", BindingFunction(Material_GetTag)},
    {"OrvunEngine.Material::Lerp", BindingFunction(Material_Lerp)},
    {"OrvunEngine.Material::get_passCount", BindingFunction(Material_get_passCount)},
    {"OrvunEngine.Material::SetPass", BindingFunction(Material_SetPass)},
    {"OrvunEngine.Material::get_renderQueue", BindingFunction(Material_get_renderQueue)},
    {"OrvunEngine.Material::set_renderQueue", BindingFunction(Material_set_renderQueue)},
    {"OrvunEngine.Material::Internal_CreateWithString", BindingFunction(Material_Internal_CreateWithString)},
    {"OrvunEngine.Material::Internal_CreateWithShader", BindingFunction(Material_Internal_CreateWithShader)},
    {"OrvunEngine.Material::Internal_CreateWithMaterial", BindingFunction(Material_Internal_CreateWithMaterial)},
    {"OrvunEngine.Material::CopyPropertiesFromMaterial", BindingFunction(Material_CopyPropertiesFromMaterial)},
    {"OrvunEngine.Material::EnableKeyword", BindingFunction(Material_EnableKeyword)},
    {"OrvunEngine.Material::DisableKeyword", BindingFunction(Material_DisableKeyword)},
    {"OrvunEngine.Material::get_shaderKeywords", BindingFunction(Material_get_shaderKeywords)},
    {"OrvunEngine.Material::set_shaderKeywords", BindingFunction(Material_set_shaderKeywords)},
};
}  // namespace

// These calls aren't part of the list that RegisterRenderingBindings walks, so this function has
// to be called as well for Shader and Material to work in scripts.
void RegisterShaderBindings()
{
    AddInternalCalls(kShaderBindings, std::size(kShaderBindings));
}
