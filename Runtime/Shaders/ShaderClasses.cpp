/*
 * Connects the shader module to the layers that call it through hooks: plain functions and small
 * lambdas are stored in the hook tables of the graphics, player and loading code. One connect
 * function covers shaders and materials, the other the procedural materials, whose system may come
 * and go while the hooks stay installed. Nothing is drawn or computed while connecting; the work
 * happens when the owners of the tables call the hooks.
 */
#include "Runtime/Shaders/ShaderClasses.h"

#include "Runtime/Graphics/GpuResourceReload.h"
#include "Runtime/Graphics/GraphicsHooks.h"
#include "Runtime/Graphics/ShaderPropertyNames.h"
#include "Runtime/Graphics/ShaderRuntimeHooks.h"
#include "Runtime/Loading/PreloadManager.h"
#include "Runtime/Objects/CoreClasses.h"
#include "Runtime/Player/EngineServices.h"
#include "Runtime/Player/PlayerLoopServices.h"
#include "Runtime/Player/PrimitiveCreation.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Shaders/Bindings/ProceduralMaterialBindings.h"
#include "Runtime/Shaders/CGProgram.h"
#include "Runtime/Shaders/ComputeBuffer.h"
#include "Runtime/Shaders/ComputeShader.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Procedural/ProceduralMaterial.h"
#include "Runtime/Shaders/Procedural/ProceduralTexture.h"
#include "Runtime/Shaders/Procedural/SubstanceArchive.h"
#include "Runtime/Shaders/Procedural/SubstanceSystem.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/ShaderLab/FastPropertyName.h"
#include "Runtime/Shaders/ShaderLab/Shader.h"
#include "Runtime/Shaders/ShaderLab/ShaderLab.h"
#include "Runtime/Shaders/ShaderLab/SubProgram.h"
#include "Runtime/Shaders/ShaderLab/TextureStage.h"

namespace
{
void DeleteShaderSubProgram(ShaderLab::SubProgram* subProgram)
{
    // SubProgram is a complete type here, which the delete needs in order to run its destructor.
    delete subProgram;
}

using ShaderLab::BoundVector;

bool DescribeTextureStage(const ShaderLab::TextureStage* stage, TextureStageDesc& outDesc)
{
    if (!stage)
        return false;
    // Clears whatever a reused description held, so a stage without a constant colour doesn't keep
    // that of the stage before. A null stage returns earlier and leaves the description untouched.
    outDesc = TextureStageDesc();
    outDesc.textureNameID = stage->texturePropertyName;
    // Any dimension: the sheet's environment of the property says which texture it shows.
    outDesc.dimension = kTexDimAny;
    // A constant colour is a vector property or fixed; the device takes no per-component
    // properties, so components bound one by one read as 0.
    if (stage->hasConstantColor)
    {
        const BoundVector& color = stage->constantColor;
        // Both the property name and the stored numbers are passed on; the name is -1 when the
        // colour isn't one whole vector property.
        outDesc.constantColorNameID = color.nameID;
        outDesc.constantColor = Vector4f(color.x.val, color.y.val, color.z.val, color.w.val);
    }
    outDesc.colorCombiner = stage->colorCombiner;
    outDesc.alphaCombiner = stage->alphaCombiner;
    return true;
}

bool GetShaderSubProgramParts(ShaderLab::SubProgram* subProgram, int fogMode, GpuProgram*& outProgram,
                              GpuProgramParameters*& outParams, VertexChannelBindings*& outBindings)
{
    // The fog mode picks the parameter set below, so a value outside 0 to kFogModeCount - 1 is
    // refused before it is used.
    if (!subProgram || fogMode < 0 || fogMode >= ShaderLab::SubProgram::kFogModeCount)
        return false;
    outProgram = subProgram->GetGpuProgram();
    outParams = &subProgram->GetParams(fogMode);
    outBindings = &subProgram->GetChannels();
    // The three outputs are already written when a missing program makes this false, so the caller
    // has to go by the result and not by the pointers.
    return outProgram != nullptr;
}
}  // namespace

namespace
{
// One line a class: its ID and callbacks come from its own static members.
const ListedClass kShaderClasses[] = {
    ListClass<ScriptMapper>(),
    ListClass<CGProgram>(),
    ListClass<ComputeShader>(),
    ListClass<Shader>(),
    ListClass<Orvun::Material>(),
    ListClass<SubstanceArchive>(),
    ListClass<ProceduralMaterial>(),
    ListClass<ProceduralTexture>(),
};
}  // namespace

void AnnounceShaderClasses()
{
    AnnounceClassList(kShaderClasses);
}

void ConnectShaders()
{
    AnnounceShaderClasses();
    SetShaderPropertyNameToIDFunction(&ShaderPropertyNameToIDForDevice);
    // The table is taken by reference, so the assignments below change the shared one and not a
    // copy.
    ShaderRuntimeHooks& hooks = GetShaderRuntimeHooks();
    hooks.destroySubProgram = &DeleteShaderSubProgram;
    hooks.getSubProgramParts = &GetShaderSubProgramParts;
    hooks.describeTextureStage = &DescribeTextureStage;
    GetGpuResourceReloadHooks().reloadShaderPrograms = &ReloadAllShaders;
    GetGraphicsHooks().setBuiltinTexture = &ShaderLab::SetBuiltinTexture;
    GetGraphicsHooks().setGlobalShaderTexture = &ShaderLab::SetGlobalTexture;
    EngineServices& engine = GetEngineServices();
    engine.initializeShaders = &ShaderLab::InitShaderLab;
    // Wrapped in a lambda to run the call for its effect alone; nothing is handed back to the
    // engine.
    engine.createDefaultShader = [] { GetDefaultShader(); };
    engine.cleanupShaders = &CleanupShaders;
    // The return type is spelled out because the lambda would otherwise return a material pointer
    // instead of the Object pointer.
    GetPrimitiveServices().getDefaultMaterial = []() -> Object* { return Orvun::Material::GetDefaultMaterial(); };
    RegisterProceduralMaterialBindings();
}

namespace
{
void IntegrateProceduralMaterials(SubstanceSystem& system, bool cancel)
{
    TimeManager* time = GetTimeManagerPtr();
    // Without a time manager the materials are integrated at time 0.
    system.Integrate(cancel, time ? float(time->GetCurTime()) : 0.0f);
}
}  // namespace

void ConnectProceduralMaterials()
{
    // The system is asked for at each call rather than captured, because it is null before
    // graphics start and after it is destroyed; the hook then does nothing. The per-frame call
    // never cancels requests.
    GetPlayerLoopServices().integrateProceduralMaterials = [] {
        if (SubstanceSystem* system = GetSubstanceSystem())
            IntegrateProceduralMaterials(*system, false);
    };
    LevelMaterialHooks& level = GetLevelMaterialHooks();
    // Raising the stamp marks the materials made from here on as belonging to this load, which is
    // what the two hooks below ask about.
    level.beginLevelLoad = [] {
        if (SubstanceSystem* system = GetSubstanceSystem())
            system->BeginLoadStamp();
    };
    level.waitForLevelMaterials = [](LoadProgress* progress) {
        if (SubstanceSystem* system = GetSubstanceSystem())
            system->WaitForLoadStamp(progress);
    };
    level.integrateLevelMaterials = [](bool cancel) {
        SubstanceSystem* system = GetSubstanceSystem();
        // Once the materials of the load are done this does nothing, so a cancel arriving then
        // doesn't empty the rebuild requests.
        if (system && !system->IsLoadStampDone())
            IntegrateProceduralMaterials(*system, cancel);
    };
    Texture::SetProceduralReload(&ProceduralMaterial::ReloadAll);
}
