/*
 * Turns shader source into runtime shaders and keeps one shared error shader to stand in when a
 * source fails or cannot run. Parsing replaces the runtime shader and reads the declared name; the
 * refresh that follows picks subshaders, caches the shader-wide shadow passes and tells the
 * materials. A text may also wait unparsed behind a flag until a draw or a lookup by name needs
 * it. Lookups can lead back to a shader still being parsed, so a flag hides it and the global
 * current name is restored afterwards.
 */
#include "Runtime/Shaders/ShaderLab/Shader.h"

#include <cstdio>
#include <memory>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Graphics/GfxCapabilities.h"
#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/GameManagerTable.h"
#include "Runtime/Objects/ObjectSerialize.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/ShaderLab/Pass.h"
#include "Runtime/Shaders/ShaderLab/PropertySheet.h"
#include "Runtime/Shaders/ShaderLab/ShaderBuild.h"
#include "Runtime/Shaders/ShaderLab/ShaderLab.h"
#include "Runtime/Shaders/ShaderLab/ShaderParser.h"
#include "Runtime/Shaders/ShaderLab/SubShader.h"

namespace
{
// Plain magenta (1,0,1,1) without culling, so that geometry drawn with it stands out from both
// sides.
const char kErrorShaderSource[] =
    "Shader \"Default\" {\tSubShader { Tags { \"ForceSupported\" = \"True\" } Pass{ Cull Off SetTexture[_Dummy] "
    "{ constantColor (1,0,1,1) combine constant }}}\t \n}";
// sizeof also counts the terminating zero: 151 bytes in the array, 150 of text.
static_assert(sizeof(kErrorShaderSource) - 1 == 150, "the built-in error shader source is 150 bytes");

ShaderLab::RuntimeShader* s_ErrorShader = nullptr;
Shader* s_DefaultShader = nullptr;

int CurrentRenderer()
{
    GfxDevice* device = CurrentGfxDevice();
    return device ? device->GetRenderer() : kGfxRendererOpenGLES20Mobile;
}

// Returns a list of its own, so callers can parse or unload while they loop over it. The cast
// holds because the search asks for this class id.
std::vector<Shader*> LoadedShaders()
{
    std::vector<Object*> objects;
    Object::FindObjectsOfType(Shader::kClassID, &objects, false);
    std::vector<Shader*> shaders;
    for (Object* object : objects)
        shaders.push_back(static_cast<Shader*>(object));
    return shaders;
}

// For built-in text that names no other shader: the dependency list is an empty local and the
// parse tree is dropped on return. Null when the text fails.
ShaderLab::RuntimeShader* ParseWithoutDependencies(const char* text, size_t length, ShaderErrors& errors)
{
    ShaderLab::ShaderDependencies none;
    std::unique_ptr<ShaderLab::ParserShader> parsed;
    return ShaderLab::ParseShader(text, length, none, false, parsed, errors, CurrentRenderer());
}
}  // namespace

Shader::Shader(MemoryLabel label) : TextAsset(label)
{
    // Without a device (the content tools) nothing could run: a shader keeps only its text.
    if (!s_ErrorShader && CurrentGfxDevice())
    {
        // The registries must be up before the first parse, which the error shader itself needs.
        ShaderLab::InitShaderLab();
        CreateErrorShader();
    }
    // Still null without a device; the refresh then returns at once.
    m_RuntimeShader = s_ErrorShader;
    RefreshAfterParse();
}

Shader::~Shader()
{
    DropRuntimeShader();
    // Forgets the cached pointer, so that GetDefaultShader creates a new object instead of
    // returning a deleted one.
    if (s_DefaultShader == this)
        s_DefaultShader = nullptr;
    m_MaterialUsers.Clear();
}

template <class TransferFunction>
void Shader::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TRANSFER(m_Dependencies);
    TRANSFER(m_ShaderIsBaked);
    transfer.Align();
}

IMPLEMENT_OBJECT_SERIALIZE(Shader)

void Shader::DropRuntimeShader()
{
    // The error shader serves many shaders, so it is let go here but not deleted. The cached
    // shadow passes point into the runtime shader and have to be cleared with it.
    if (m_RuntimeShader != s_ErrorShader)
        delete m_RuntimeShader;
    m_RuntimeShader = nullptr;
    m_ShadowCasterPass = nullptr;
    m_ShadowCollectorPass = nullptr;
}

void Shader::Unload()
{
    DropRuntimeShader();
    m_NeedsParsing = true;
}

void Shader::UseErrorShader()
{
    DropRuntimeShader();
    m_RuntimeShader = s_ErrorShader;
    RefreshAfterParse();
}

void Shader::Parse(const std::string& text)
{
    // Cleared before parsing, so that EnsureParsed does not start a second parse of this shader
    // from within the first. Callers follow Parse with RefreshAfterParse, since the shadow passes
    // are null until then.
    m_NeedsParsing = false;
    DropRuntimeShader();
    ShaderErrors errors;
    std::unique_ptr<ShaderLab::ParserShader> parsed;
    m_IsParsing = true;
    m_RuntimeShader = ShaderLab::ParseShader(text.data(), text.size(), m_Dependencies, m_ShaderIsBaked, parsed,
                                             errors, CurrentRenderer());
    m_IsParsing = false;
    parsed.reset();
    // The parser leaves the declared name in a global. FindShaderByName restores that global, so
    // shaders parsed on the way do not leave their name here.
    m_ShaderName = ShaderLab::GetCurrentShaderName();

    // Without fixed function an active subshader may be left with nothing but shadow passes and
    // would show no surface. The error pass goes in front to make it visible; the shader keeps its
    // own runtime shader and still counts as supported.
    if (!gGraphicsCaps.hasFixedFunction && m_RuntimeShader && s_ErrorShader &&
        m_RuntimeShader->GetSubShaderCount() > 0)
    {
        ShaderLab::SubShader& active = m_RuntimeShader->GetActiveSubShader();
        if (active.HasOnlyShadowPasses() && s_ErrorShader->GetSubShaderCount() > 0 &&
            s_ErrorShader->GetActiveSubShader().GetPassCount() > 0)
        {
            ConsolePrintf("Unsupported: %s\n", m_ShaderName.c_str());
            active.InsertPassFront(s_ErrorShader->GetActiveSubShader().GetPass(0));
        }
    }
    if (!m_RuntimeShader)
    {
        ConsolePrintf("Unsupported: %s\n", m_ShaderName.c_str());
        m_RuntimeShader = s_ErrorShader;
    }
    else if (m_RuntimeShader->GetSubShaderCount() == 0)
    {
        char message[255];
        // A long name is cut: at most 254 characters and the terminating zero are written.
        snprintf(message, sizeof(message), "No valid subshaders in '%s'.shader", m_ShaderName.c_str());
        ErrorStringObject(message, GetInstanceID());
        delete m_RuntimeShader;
        m_RuntimeShader = s_ErrorShader;
    }
}

void Shader::RefreshAfterParse()
{
    if (!m_RuntimeShader)
        return;
    // Selection comes first and the materials are told last, so that they see the new subshaders
    // and shadow passes together.
    m_RuntimeShader->SelectSubShaders();
    m_ShadowCasterPass = m_RuntimeShader->FindPassWithLightMode(ShaderLab::kPassShadowCaster);
    m_ShadowCollectorPass = m_RuntimeShader->FindPassWithLightMode(ShaderLab::kPassShadowCollector);
    for (ListNode<Orvun::Material>* user = m_MaterialUsers.First(); user; user = m_MaterialUsers.Next(*user))
        user->GetOwner()->OnShaderParsed();
}

void Shader::OnLoaded(int mode)
{
    Super::OnLoaded(mode);
    Parse(GetScript());
    RefreshAfterParse();
}

void Shader::OnLoadedOnWorkerThread()
{
    if (m_RuntimeShader == s_ErrorShader)
    {
        m_RuntimeShader = nullptr;
        m_ShadowCasterPass = nullptr;
        m_ShadowCollectorPass = nullptr;
        m_NeedsParsing = true;
    }
}

bool Shader::SetScript(const std::string& text, bool)
{
    // Shader text never reaches the script runtime, so it is kept as it is.
    SetScriptBytes(text);
    m_ShadowCasterPass = nullptr;
    m_ShadowCollectorPass = nullptr;
    Parse(GetScript());
    RefreshAfterParse();
    return IsSupported();
}

void Shader::EnsureParsed()
{
    if (!m_NeedsParsing)
        return;
    // The caller may be in the middle of parsing another shader, and this parse would overwrite
    // the global name it relies on.
    const std::string saved = ShaderLab::GetCurrentShaderName();
    Parse(GetScript());
    RefreshAfterParse();
    ShaderLab::GetCurrentShaderName() = saved;
}

bool Shader::IsSupported() const
{
    return m_RuntimeShader != s_ErrorShader;
}

bool Shader::ReleaseMainThreadResources()
{
    // The error shader is passed over because other shaders may still draw with it;
    // DeleteErrorShader frees it.
    if (m_RuntimeShader && m_RuntimeShader != s_ErrorShader)
        m_RuntimeShader->ReleaseDeviceResources();
    return true;
}

ShaderLab::PropertySheet* Shader::CreatePropertySheet() const
{
    return m_RuntimeShader ? m_RuntimeShader->CreatePropertySheetCopy() : new ShaderLab::PropertySheet();
}

const VertexChannelBindings* Shader::ApplyPass(int subShaderIndex, int passIndex, uint32_t key,
                                               const ShaderLab::PropertySheet* sheet)
{
    // Comes before the index checks because it can replace the runtime shader they are made
    // against.
    EnsureParsed();
    if (!m_RuntimeShader || subShaderIndex < 0 || subShaderIndex >= m_RuntimeShader->GetSubShaderCount())
        return nullptr;
    ShaderLab::SubShader& subShader = m_RuntimeShader->GetSubShader(subShaderIndex);
    if (passIndex < 0 || passIndex >= subShader.GetPassCount())
        return nullptr;
    return subShader.GetPass(passIndex)->ApplyPass(key, sheet);
}

ShaderLab::Pass* Shader::GetShadowCasterPass(int subShaderIndex) const
{
    if (!m_RuntimeShader || subShaderIndex < 0 || subShaderIndex >= m_RuntimeShader->GetSubShaderCount())
        return nullptr;
    const ShaderLab::SubShader& subShader = m_RuntimeShader->GetSubShader(subShaderIndex);
    // A subshader that opts out of casting gets null even if the shader-wide caster pass exists.
    if (!subShader.CastsShadows())
        return nullptr;
    const int own = subShader.GetShadowCasterPassIndex();
    // The subshader's own pass wins; -1 means it has none and the pass cached by RefreshAfterParse
    // is used.
    return own != -1 ? subShader.GetPass(own) : m_ShadowCasterPass;
}

ShaderLab::Pass* Shader::GetShadowCollectorPass(int subShaderIndex) const
{
    if (!m_RuntimeShader || subShaderIndex < 0 || subShaderIndex >= m_RuntimeShader->GetSubShaderCount())
        return nullptr;
    const ShaderLab::SubShader& subShader = m_RuntimeShader->GetSubShader(subShaderIndex);
    const int own = subShader.GetShadowCollectorPassIndex();
    return own != -1 ? subShader.GetPass(own) : m_ShadowCollectorPass;
}

int Shader::GetActiveSubShaderIndex() const
{
    return m_RuntimeShader ? m_RuntimeShader->GetActiveSubShaderIndex() : 0;
}

int Shader::FindSubShaderWithTagValue(int tagID, int valueID) const
{
    if (!m_RuntimeShader)
        return -1;
    for (int index = 0; index < m_RuntimeShader->GetSubShaderCount(); ++index)
    {
        const ShaderLab::TagMap& tags = m_RuntimeShader->GetSubShader(index).tags;
        const ShaderLab::TagMap::const_iterator found = tags.find(tagID);
        if (found != tags.end() && found->second == valueID)
            return index;
    }
    return -1;
}

Shader* Shader::GetDependency(const std::string& dependencyName)
{
    if (!m_RuntimeShader)
        return nullptr;
    const char* shaderName = m_RuntimeShader->FindDependencyShaderName(dependencyName);
    if (!shaderName || !*shaderName)
        return nullptr;
    // May parse the other shader and, when not baked, add it to this shader's dependencies.
    return FindShaderByName(shaderName, m_Dependencies, m_ShaderIsBaked);
}

void Shader::AddMaterialUser(ListNode<Orvun::Material>& node)
{
    ListNode<Orvun::Material>* first = m_MaterialUsers.First();
    // A node already in front stays, as it cannot be inserted before itself.
    if (first == &node)
        return;
    if (first)
        node.InsertBefore(*first);
    else
        m_MaterialUsers.PushBack(node);
}

int Shader::GetMaximumLOD() const
{
    return m_RuntimeShader ? m_RuntimeShader->GetMaximumLOD() : -1;
}

void Shader::SetMaximumLOD(int lod)
{
    // The limit lives in the runtime shader, so the next parse starts again from -1.
    if (m_RuntimeShader)
        m_RuntimeShader->SetMaximumLOD(lod);
}

int Shader::GetGlobalMaximumLOD()
{
    return ShaderLab::GetGlobalMaximumLOD();
}

void Shader::SetGlobalMaximumLOD(int lod)
{
    if (lod == ShaderLab::GetGlobalMaximumLOD())
        return;
    ShaderLab::SetGlobalMaximumLODValue(lod);
    // The limit takes effect when subshaders are selected, so loaded shaders select again.
    // Unparsed ones do so in the refresh after their parse.
    for (Shader* shader : LoadedShaders())
        if (shader->m_RuntimeShader)
            shader->m_RuntimeShader->SelectSubShaders();
}

Shader* FindShaderByName(const std::string& name, ShaderLab::ShaderDependencies& dependencies, bool baked)
{
    const std::string savedName = ShaderLab::GetCurrentShaderName();
    Shader* found = nullptr;
    if (baked)
    {
        const char* alternative = GetAlternativeShaderName(name);
        for (const PPtr<Shader>& reference : dependencies)
        {
            Shader* shader = reference.Get();
            if (!shader || shader->m_IsParsing)
                continue;
            // The name is not serialized but comes from the source, so the shader must be parsed
            // before it can be compared.
            shader->EnsureParsed();
            if (shader->m_ShaderName == name || (alternative && shader->m_ShaderName == alternative))
            {
                found = shader;
                break;
            }
        }
    }
    else if (ScriptMapper* mapper = static_cast<ScriptMapper*>(GetGameManagerIfExists(kScriptMapperSlot)))
    {
        found = mapper->FindShader(name);
        // A shader met again during its own parse counts as not found, which ends a fallback
        // cycle, and is not recorded as a dependency.
        if (found && found->m_IsParsing)
            found = nullptr;
        if (found)
        {
            found->EnsureParsed();
            const PPtr<Shader> reference(found);
            bool known = false;
            for (const PPtr<Shader>& dependency : dependencies)
                known = known || dependency == reference;
            if (!known)
                dependencies.push_back(reference);
        }
    }
    ShaderLab::GetCurrentShaderName() = savedName;
    return found;
}

ShaderLab::RuntimeShader* GetErrorShader()
{
    return s_ErrorShader;
}

Shader* GetDefaultShader()
{
    if (s_DefaultShader)
        return s_DefaultShader;
    // Creating the object runs the constructor, which builds the error shader if a device exists,
    // so UseErrorShader below finds it.
    s_DefaultShader = static_cast<Shader*>(CreateObjectFromClassId(Shader::kClassID, 0, kMemShader,
                                                                   kCreateObjectDefault));
    if (!s_DefaultShader)
        return nullptr;
    s_DefaultShader->ResetDefaults();
    s_DefaultShader->UseErrorShader();
    s_DefaultShader->SetHideFlags(Shader::kHiddenBuiltinFlags);
    return s_DefaultShader;
}

void CreateErrorShader()
{
    ShaderErrors errors;
    s_ErrorShader = ParseWithoutDependencies(kErrorShaderSource, sizeof(kErrorShaderSource) - 1, errors);
    if (!errors.empty())
        ErrorString("Default Shader has errors! Something is wrong.");
    // A default shader that outlived the previous error shader, or was made before the device, is
    // attached to the new one.
    if (s_DefaultShader)
        s_DefaultShader->UseErrorShader();
}

void DeleteErrorShader()
{
    // No shader may keep pointing at it; they parse again when next used.
    for (Shader* shader : LoadedShaders())
        if (shader->GetRuntimeShader() == s_ErrorShader)
            shader->Unload();
    // Deleted after the loop and before the pointer is cleared: while unloading, DropRuntimeShader
    // must still recognise the shared shader, or it would delete it once per user.
    delete s_ErrorShader;
    s_ErrorShader = nullptr;
}

void CleanupShaders()
{
    DeleteErrorShader();
    ShaderLab::CleanupShaderLab();
}

void UnloadAllShaders()
{
    for (Shader* shader : LoadedShaders())
        shader->Unload();
}

void ReparseAllShaders()
{
    for (Shader* shader : LoadedShaders())
    {
        // It stands on the error shader rather than on a source text.
        if (shader == s_DefaultShader)
            continue;
        shader->Parse(shader->GetScript());
        shader->RefreshAfterParse();
    }
}

void ReloadAllShaders()
{
    // Flags every loaded shader first, so that one looked up as a fallback midway is parsed anew
    // instead of lending passes from before the reload.
    UnloadAllShaders();
    ReparseAllShaders();
}
