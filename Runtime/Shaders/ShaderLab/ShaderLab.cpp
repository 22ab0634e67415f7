/*
 * Owns the shared objects of the shader runtime behind one state pointer. InitShaderLab creates
 * them and CleanupShaderLab gives them up; the getters answer null while the pointer is null, and
 * the two texture setters run the init themselves. A built-in texture is reached by name: the name
 * becomes a property ID, whose tag tells its kind and whose index selects the environment.
 */
#include "Runtime/Shaders/ShaderLab/ShaderLab.h"

#include <string>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Utilities/RegisterInitCleanup.h"
#include "Runtime/Graphics/ShaderPropertyNames.h"
#include "Runtime/Shaders/ShaderLab/FastPropertyName.h"
#include "Runtime/Shaders/ShaderLab/Pass.h"
#include "Runtime/Shaders/ShaderLab/PropertySheet.h"
#include "Runtime/Shaders/ShaderLab/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderLab/ShaderParser.h"
#include "Runtime/Shaders/ShaderLab/ShaderTags.h"

namespace ShaderLab
{
namespace
{
struct ShaderLabState
{
    PropertySheet* globalSheet = nullptr;
    TexEnv* defaultTexEnvs[kTexDimCount] = {};
    TexEnv* builtinTexEnvs[kShaderTexEnvCount] = {};
};
ShaderLabState* s_State = nullptr;

// Names are interned during static start-up already, so the registries outlive the engine.
[[maybe_unused]] const bool s_Registered = RegisterInitCleanup(0, nullptr, &CleanupNameRegistries);
}  // namespace

void InitShaderLab()
{
    if (s_State)
        return;
    s_State = new ShaderLabState();
    s_State->globalSheet = new PropertySheet();
    // Entry n gets dimension n, so an index checked against the table size picks the matching one.
    for (int dimension = 0; dimension < kTexDimCount; ++dimension)
    {
        s_State->defaultTexEnvs[dimension] = new TexEnv();
        s_State->defaultTexEnvs[dimension]->SetDimensions(dimension, dimension);
    }
    for (TexEnv*& environment : s_State->builtinTexEnvs)
        environment = new TexEnv();
}

void CleanupShaderLab()
{
    ResetGrabTextures();
    if (s_State)
    {
        s_State->globalSheet->Release();
        for (TexEnv* environment : s_State->defaultTexEnvs)
            delete environment;
        for (TexEnv* environment : s_State->builtinTexEnvs)
            delete environment;
        delete s_State;
        s_State = nullptr;
    }
    // Outside the test for a state, since names can be interned without InitShaderLab having run.
    CleanupNameRegistries();
    // Swapping with an empty temporary frees the string's buffer, which clear() may keep.
    std::string().swap(GetCurrentShaderName());
}

void CleanupNameRegistries()
{
    FastPropertyName::Cleanup();
    CleanupShaderTags();
    CleanupShaderKeywords();
}

PropertySheet* GetGlobalPropertySheet()
{
    return s_State ? s_State->globalSheet : nullptr;
}

const TexEnv* GetDefaultTexEnv(int dimension)
{
    return s_State && dimension >= 0 && dimension < kTexDimCount ? s_State->defaultTexEnvs[dimension] : nullptr;
}

TexEnv* GetBuiltinTexEnv(int index)
{
    return s_State && index >= 0 && index < kShaderTexEnvCount ? s_State->builtinTexEnvs[index] : nullptr;
}

TexEnv* GetBuiltinTexEnvOfProperty(int nameID)
{
    // -1 is ruled out before the tag is read; a built-in ID of another kind, such as a vector's,
    // fails the tag test.
    if (nameID == -1 || GetShaderPropertyTag(nameID) != kShaderPropertyBuiltinTexEnvTag)
        return nullptr;
    return GetBuiltinTexEnv(GetShaderPropertyBuiltinIndex(nameID));
}

void SetBuiltinTexture(const char* name, const char* texelSizeName, Texture* texture)
{
    InitShaderLab();
    TexEnv* environment = GetBuiltinTexEnvOfProperty(FastPropertyName(name).index);
    const int texelSize = texelSizeName ? FastPropertyName(texelSizeName).index : -1;
    // A missing texel size passes as -1. Both names are checked before anything is bound, so a bad
    // texel size name leaves the environment as it was.
    const bool texelSizeIsBuiltin =
        texelSize == -1 || GetShaderPropertyTag(texelSize) == kShaderPropertyBuiltinVectorTag;
    if (!environment || !texelSizeIsBuiltin)
    {
        ErrorString(std::string("'") + (name ? name : "") + "' with '" + (texelSizeName ? texelSizeName : "") +
                    "' names no built-in texture and texel size; the texture is not bound");
        return;
    }
    environment->SetTextureFromObject(texture, texelSize == -1 ? -1 : GetShaderPropertyBuiltinIndex(texelSize));
}

void SetGlobalTexture(const char* name, Texture* texture)
{
    InitShaderLab();
    PropertySheet* sheet = GetGlobalPropertySheet();
    const int nameID = FastPropertyName(name).index;
    sheet->SetTexture(nameID, texture);
    // Drops a transform left from an earlier use of the property; the lookup may find no
    // environment, hence the test.
    if (TexEnv* environment = sheet->FindTexEnv(nameID))
        environment->ClearTransform();
}

}  // namespace ShaderLab
