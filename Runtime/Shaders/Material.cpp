/*
 * Keeps a material's values in two forms: saved properties, which are serialized with colours as
 * authored, and a runtime sheet made from the shader, with colours in the active colour space.
 * BuildProperties makes the sheet and lays the saved values over it. Setters for floats, colours
 * and textures write both forms, then refresh the hashes that depend on the property. Activating a
 * pass adds the material's keywords to the global set for the length of the call and passes the
 * sheet and state hash on. A material without a shader of its own draws with the default shader,
 * but has zero hashes and is not registered as a user of it.
 */
#include "Runtime/Shaders/Material.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Math/ColorSpaceConversion.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/GameManagerTable.h"
#include "Runtime/Objects/ObjectSerialize.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/ShaderLab/Pass.h"
#include "Runtime/Shaders/ShaderLab/RuntimeShader.h"
#include "Runtime/Shaders/ShaderLab/Shader.h"
#include "Runtime/Shaders/ShaderLab/ShaderState.h"
#include "Runtime/Shaders/ShaderLab/ShaderTags.h"
#include "Runtime/Shaders/ShaderLab/SubShader.h"

namespace Orvun
{
namespace
{
const char kInstanceSuffix[] = " (Instance)";

// Instance IDs of the two shared materials, 0 while there is none. They are written again whenever
// the ID no longer resolves to a material.
int s_DefaultMaterialID = 0;
int s_FallbackMaterialID = 0;

// Shared first step of the Create functions. The result has no shader assigned, so its sheet comes
// from the default shader; callers that assign one must call BuildProperties again. Null when the
// object cannot be created.
Material* CreateMaterialFromCode()
{
    Material* material = static_cast<Material*>(
        CreateObjectFromClassId(Material::kClassID, 0, kMemShader, kCreateObjectDefault));
    if (!material)
        return nullptr;
    material->ResetDefaults();
    material->OnLoaded(4);
    return material;
}

bool EndsWith(const std::string& text, const std::string& suffix)
{
    // The length test has to come first: for a text shorter than the suffix the unsigned
    // subtraction would wrap and compare would throw.
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Vectors the sheet derives for a texture property are no saved colours.
bool IsTextureCompanion(const ShaderLab::PropertySheet& sheet, int id)
{
    // With a texture _MainTex in the sheet, _MainTex_ST is 11 characters, loses 3 and leaves
    // _MainTex, so it is a companion. A vector that merely ends in _ST, with no texture of the
    // remaining name, still counts as a colour.
    const std::string name = FastPropertyName::GetName(id);
    for (const char* suffix : {"_ST", "_TexelSize"})
        if (EndsWith(name, suffix))
        {
            const std::string texture = name.substr(0, name.size() - strlen(suffix));
            if (sheet.FindTexEnv(FastPropertyName(texture.c_str()).index))
                return true;
        }
    return false;
}

// Restores the global keywords on every way out of a pass activation.
class KeywordBracket
{
public:
    // The whole set is saved rather than the added bits. With A enabled globally and a mask of A
    // and B, the pass sees A and B, and afterwards A is still on.
    explicit KeywordBracket(const ShaderKeywordSet& mask) : m_Saved(GetGlobalShaderKeywordSet())
    {
        GetGlobalShaderKeywordSet().Union(mask);
    }
    ~KeywordBracket() { GetGlobalShaderKeywordSet() = m_Saved; }
    KeywordBracket(const KeywordBracket&) = delete;
    KeywordBracket& operator=(const KeywordBracket&) = delete;

private:
    ShaderKeywordSet m_Saved;
};
}  // namespace

Material::Material(MemoryLabel label) : NamedObject(label), m_ShaderUserNode(this) {}

Material::~Material()
{
    ClearRuntimeProperties();
}

// Only authored state is stored. The sheet, keyword mask and hashes are derived again in OnLoaded,
// and the owner ID is not kept, so a new field that affects them must be transferred here.
template <class TransferFunction>
void Material::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(3);
    Super::Transfer(transfer);
    TRANSFER(m_Shader);
    TRANSFER(m_ShaderKeywords);
    TRANSFER(m_CustomRenderQueue);
    TRANSFER(m_SavedProperties);
}

IMPLEMENT_OBJECT_SERIALIZE(Material)

void Material::OnLoaded(int mode)
{
    Super::OnLoaded(mode);
    // The mask comes before the sheet because BuildProperties ends by hashing, and the shadow
    // hashes take the mask as input.
    BuildKeywordMask();
    ClearRuntimeProperties();
    BuildProperties();
}

void Material::ResetDefaults()
{
    Super::ResetDefaults();
    // Any negative value means that the shader decides the queue; see GetActualRenderQueue.
    m_CustomRenderQueue = -1;
    ClearRuntimeProperties();
    m_SavedProperties = OrvunPropertySheet();
    GetDefaultShader();
    BuildKeywordMask();
    BuildProperties();
}

int Material::GetRuntimeMemorySize() const
{
    return Super::GetRuntimeMemorySize() + (m_Properties ? int(m_Properties->GetMemorySize()) : 0);
}

Material* Material::CreateWithShader(Shader* shader, int hideFlags)
{
    Material* material = CreateMaterialFromCode();
    if (!material)
        return nullptr;
    material->SetHideFlags(hideFlags);
    // Scripts may pass no shader: the material then has none until one is assigned.
    material->SetName(shader ? shader->GetName() : "");
    // Assigned before BuildProperties, which reads m_Shader; the sheet made for the default shader
    // during creation is released and replaced there.
    material->m_Shader = shader;
    material->BuildProperties();
    return material;
}

Material* Material::CreateWithMaterial(Material* source, int hideFlags)
{
    Material* material = CreateMaterialFromCode();
    if (!material)
        return nullptr;
    material->SetHideFlags(hideFlags);
    // A null source gives a plain material that draws with the default shader.
    if (!source)
        return material;
    material->SetName(source->GetName());
    material->m_Shader = source->m_Shader;
    // The values are copied into the saved properties, not the sheet, so they must be in place
    // before BuildProperties lays them over the new sheet.
    OrvunPropertySheet& own = material->m_SavedProperties;
    for (const SavedProperty<float>& entry : source->m_SavedProperties.m_Floats)
        own.m_Floats.Insert(entry.first.index, entry.second);
    for (const SavedProperty<ColorRGBA>& entry : source->m_SavedProperties.m_Colors)
        own.m_Colors.Insert(entry.first.index, entry.second);
    for (const SavedProperty<OrvunTexEnv>& entry : source->m_SavedProperties.m_TexEnvs)
        own.m_TexEnvs.Insert(entry.first.index, entry.second);
    material->BuildProperties();
    return material;
}

// Makes a shader object from source text and a material for it, both with the same hide flags. The
// text has to be set before OnLoaded, which is called once the shader is otherwise complete.
Material* Material::CreateWithShaderText(const std::string& text, int hideFlags)
{
    Shader* shader = static_cast<Shader*>(CreateObjectFromClassId(Shader::kClassID, 0, kMemShader,
                                                                  kCreateObjectDefault));
    if (!shader)
        return nullptr;
    shader->ResetDefaults();
    shader->SetHideFlags(hideFlags);
    shader->SetScriptBytes(text);
    shader->OnLoaded(4);
    return CreateWithShader(shader, hideFlags);
}

// Prefers the shader named Diffuse from the script mapper, and takes the default shader when there
// is no mapper or no such shader. Returns null if neither is found; the ID is then 0 and the next
// call tries again.
Material* Material::GetDefaultMaterial()
{
    if (Material* existing = CheckedObjectCast<Material>(ResolveInstanceID(s_DefaultMaterialID)))
        return existing;
    Shader* shader = nullptr;
    if (ScriptMapper* mapper = static_cast<ScriptMapper*>(GetGameManagerIfExists(kScriptMapperSlot)))
        shader = mapper->FindShader("Diffuse");
    if (!shader)
        shader = GetDefaultShader();
    Material* material = shader ? CreateWithShader(shader, kHiddenFlags) : nullptr;
    s_DefaultMaterialID = material ? material->GetInstanceID() : 0;
    return material;
}

Material* Material::GetFallbackMaterial()
{
    // Kept by instance ID, so that a destroyed one is made again instead of used.
    if (Material* existing = CheckedObjectCast<Material>(ResolveInstanceID(s_FallbackMaterialID)))
        return existing;
    // No shader is assigned, so GetShader resolves to the default one at each use.
    Material* material = CreateMaterialFromCode();
    if (material)
        material->SetHideFlags(kHiddenFlags);
    s_FallbackMaterialID = material ? material->GetInstanceID() : 0;
    return material;
}

// Returns a material that belongs to the owner, copying the source only if it belongs to another.
// For an owner with ID 42, a source stamped 0 is copied and the copy stamped 42; passing that copy
// in again with the same owner returns it unchanged. A null owner counts as ID 0.
Material* Material::GetInstantiatedMaterial(Material* source, Object* owner, bool quiet)
{
    if (!source)
        source = GetDefaultMaterial();
    if (!source)
        return nullptr;
    const int ownerID = owner ? owner->GetInstanceID() : 0;
    if (source->m_OwnerInstanceID == ownerID)
        return source;
    // The message does not stop the copy; quiet only suppresses the text.
    if (!quiet && !IsWorldPlaying())
        ErrorStringObject("Instantiating material due to calling renderer.material during edit mode. This will leak "
                          "materials into the scene. You most likely want to use renderer.sharedMaterial instead.",
                          ownerID);
    // Created by the source's class ID, so that a source of a derived class gives a copy of the
    // same class.
    Material* copy = static_cast<Material*>(CreateObjectFromClassId(source->GetClassID(), 0, kMemShader,
                                                                    kCreateObjectDefault));
    if (!copy)
        return nullptr;
    copy->ResetDefaults();
    copy->OnLoaded(4);
    copy->SetName((std::string(source->GetName()) + kInstanceSuffix).c_str());
    copy->m_Shader = source->m_Shader;
    copy->m_OwnerInstanceID = ownerID;
    if (source->m_Properties)
    {
        // OnLoaded has already built a sheet for the default shader, and this reference to it must
        // be given up before the pointer is replaced.
        if (copy->m_Properties)
            copy->m_Properties->Release();
        // The sheet is copied instead of rebuilt, so values that exist only there, such as
        // matrices and buffers, carry over to the instance.
        copy->m_Properties = new ShaderLab::PropertySheet(*source->m_Properties);
        copy->m_Properties->SetOwner(copy);
    }
    copy->m_CustomRenderQueue = source->m_CustomRenderQueue;
    copy->m_SavedProperties = source->m_SavedProperties;
    copy->m_ShaderKeywords = source->m_ShaderKeywords;
    copy->m_KeywordMask = source->m_KeywordMask;
    // The hashes can be copied as they are, since shader, sheet and keyword mask now equal those
    // they were computed from.
    copy->m_ShadowCasterHash = source->m_ShadowCasterHash;
    copy->m_ShadowCollectorHash = source->m_ShadowCollectorHash;
    copy->m_StateHash = source->m_StateHash;
    // BuildProperties normally registers the user node, but it last ran before the shader was
    // assigned, so the link is made here.
    if (Shader* shader = copy->m_Shader.Get())
        shader->AddMaterialUser(copy->m_ShaderUserNode);
    return copy;
}

// Falls back to the default shader without storing it, so m_Shader stays empty. Code that must
// tell the two cases apart reads m_Shader directly. The result can still be null, and callers
// check for that.
Shader* Material::GetShader() const
{
    Shader* shader = m_Shader.Get();
    return shader ? shader : GetDefaultShader();
}

void Material::SetShader(Shader* shader)
{
    // Has to happen while m_Shader still names the old shader; BuildProperties registers with the
    // new one.
    UnlinkFromShader();
    if (!shader)
    {
        m_Shader = PPtr<Shader>();
        return;
    }
    m_Shader = shader;
    BuildProperties();
}

int Material::GetActualRenderQueue() const
{
    // Zero is a valid override, so a custom queue of 0 wins over the shader's own. Without a
    // runtime shader the answer is 2000.
    if (m_CustomRenderQueue >= 0)
        return m_CustomRenderQueue;
    Shader* shader = GetShader();
    const ShaderLab::RuntimeShader* runtime = shader ? shader->GetRuntimeShader() : nullptr;
    return runtime ? runtime->GetRenderQueue() : 2000;
}

int Material::GetPassCount() const
{
    Shader* shader = GetShader();
    const ShaderLab::RuntimeShader* runtime = shader ? shader->GetRuntimeShader() : nullptr;
    // The count is tested first because an active subshader can only be asked for when there is at
    // least one.
    if (!runtime || runtime->GetSubShaderCount() == 0)
        return 0;
    return runtime->GetActiveSubShader().GetPassCount();
}

std::string Material::GetTag(const std::string& tagName, bool activeSubShaderOnly,
                             const std::string& defaultValue) const
{
    // Reads the assigned shader, not GetShader: a material without one answers the caller's
    // default rather than a tag of the default shader.
    Shader* shader = m_Shader.Get();
    const ShaderLab::RuntimeShader* runtime = shader ? shader->GetRuntimeShader() : nullptr;
    if (!runtime)
        return defaultValue;
    const int value = runtime->GetTag(ShaderLab::GetShaderTagID(tagName.c_str()), activeSubShaderOnly);
    return value == -1 ? defaultValue : ShaderLab::GetShaderTagName(value);
}

// Common path of SetPass and SetPassWithShader. The bracket lives until the return value has been
// computed, so the shader applies the pass with global and material keywords together. The sheet
// may be null when no runtime shader exists.
const VertexChannelBindings* Material::ApplyPassWithKeywords(Shader& shader, int subShaderIndex, int passIndex)
{
    KeywordBracket keywords(m_KeywordMask);
    ShaderLab::PropertySheet* sheet = EnsureProperties();
    return shader.ApplyPass(subShaderIndex, passIndex, m_StateHash, sheet);
}

const VertexChannelBindings* Material::SetPass(int passIndex, int subShaderIndex)
{
    Shader* shader = GetShader();
    return shader ? ApplyPassWithKeywords(*shader, subShaderIndex, passIndex) : nullptr;
}

const VertexChannelBindings* Material::SetPassWithShader(int passIndex, Shader* shader, int subShaderIndex)
{
    // A null or identical replacement takes the ordinary path. Any other shader is applied with
    // this material's keywords, sheet and state hash, and m_Shader is left alone.
    if (!shader || shader == m_Shader.Get())
        return SetPass(passIndex, subShaderIndex);
    return ApplyPassWithKeywords(*shader, subShaderIndex, passIndex);
}

// Like ApplyPassWithKeywords, but asks the shader for its caster or collector pass in the
// subshader. Returns null when it has none, which callers must take as nothing to draw with.
const VertexChannelBindings* Material::ApplyShadowPass(Shader& shader, int subShaderIndex, bool caster)
{
    KeywordBracket keywords(m_KeywordMask);
    ShaderLab::PropertySheet* sheet = EnsureProperties();
    ShaderLab::Pass* pass =
        caster ? shader.GetShadowCasterPass(subShaderIndex) : shader.GetShadowCollectorPass(subShaderIndex);
    return pass ? pass->ApplyPass(m_StateHash, sheet) : nullptr;
}

const VertexChannelBindings* Material::SetShadowCasterPass(int subShaderIndex)
{
    Shader* shader = GetShader();
    return shader ? ApplyShadowPass(*shader, subShaderIndex, true) : nullptr;
}

const VertexChannelBindings* Material::SetShadowCollectorPass(int subShaderIndex)
{
    Shader* shader = GetShader();
    return shader ? ApplyShadowPass(*shader, subShaderIndex, false) : nullptr;
}

const VertexChannelBindings* Material::SetShadowCasterPassWithShader(Shader* shader, int subShaderIndex)
{
    if (!shader || shader == m_Shader.Get())
        return SetShadowCasterPass(subShaderIndex);
    return ApplyShadowPass(*shader, subShaderIndex, true);
}

const VertexChannelBindings* Material::SetShadowCollectorPassWithShader(Shader* shader, int subShaderIndex)
{
    if (!shader || shader == m_Shader.Get())
        return SetShadowCollectorPass(subShaderIndex);
    return ApplyShadowPass(*shader, subShaderIndex, false);
}

// Builds the sheet on first need. It can still return null, unlike GetProperties, so callers have
// to cope with a missing sheet.
ShaderLab::PropertySheet* Material::EnsureProperties()
{
    if (!m_Properties)
        BuildProperties();
    return m_Properties;
}

ShaderLab::PropertySheet& Material::GetProperties()
{
    if (ShaderLab::PropertySheet* sheet = EnsureProperties())
        return *sheet;
    // No runtime shader to build from: the values land in a sheet of their own until one exists.
    m_Properties = new ShaderLab::PropertySheet();
    m_Properties->SetOwner(this);
    return *m_Properties;
}

// Tells whether a value converts between authored and linear colour. It looks at the existing
// sheet without building one, so callers fetch GetProperties first; with no sheet it would answer
// false.
bool Material::UsesColorRule(int id) const
{
    return m_Properties && m_Properties->IsColorProperty(id) && GetActiveColorSpace() == 1;
}

void Material::SetFloat(FastPropertyName name, float value)
{
    // Setters update a saved entry but do not add one; BuildProperties adds them for the shader's
    // properties. A value under a name without an entry lives in the sheet alone and is gone after
    // the next rebuild.
    if (float* saved = m_SavedProperties.m_Floats.Find(name.index))
        *saved = value;
    GetProperties().SetFloat(name.index, value);
    UpdateHashesForProperty(name.index);
}

float Material::GetFloat(FastPropertyName name)
{
    const std::map<int, float>& floats = GetProperties().GetFloats();
    const std::map<int, float>::const_iterator found = floats.find(name.index);
    return found == floats.end() ? 0.0f : found->second;
}

void Material::SetColor(FastPropertyName name, const ColorRGBA& color)
{
    // The saved colour stays as authored and only the sheet's copy is converted. Saving a
    // converted value would make BuildProperties convert it a second time.
    if (ColorRGBA* saved = m_SavedProperties.m_Colors.Find(name.index))
        *saved = color;
    ShaderLab::PropertySheet& sheet = GetProperties();
    const ColorRGBA value = UsesColorRule(name.index) ? GammaToLinearSpace(color) : color;
    sheet.SetVector(name.index, Vector4f(value.r, value.g, value.b, value.a));
    UpdateHashesForProperty(name.index);
}

void Material::SetColorIndexed(FastPropertyName name, int component, float value)
{
    if (component < 0 || component > 3)
        return;
    if (ColorRGBA* saved = m_SavedProperties.m_Colors.Find(name.index))
        (&saved->r)[component] = value;
    ShaderLab::PropertySheet& sheet = GetProperties();
    // Alpha is coverage, not a colour: it never converts, as SetColor keeps it.
    const float converted = (component < 3 && UsesColorRule(name.index)) ? GammaToLinearSpace(value) : value;
    sheet.SetVectorComponent(name.index, component, converted);
    UpdateHashesForProperty(name.index);
}

ColorRGBA Material::GetColor(FastPropertyName name)
{
    const std::map<int, Vector4f>& vectors = GetProperties().GetVectors();
    const std::map<int, Vector4f>::const_iterator found = vectors.find(name.index);
    if (found == vectors.end())
        return ColorRGBA(0, 0, 0, 0);
    // Reverses the conversion made by SetColor, so that scripts read back the colour space they
    // wrote. A missing vector gives transparent black.
    const ColorRGBA color(found->second.x, found->second.y, found->second.z, found->second.w);
    return UsesColorRule(name.index) ? LinearToGammaSpace(color) : color;
}

void Material::SetMatrix(FastPropertyName name, const Matrix4x4f& matrix)
{
    // A matrix has no saved counterpart: it is stored as an array of 16 floats in the sheet only,
    // and a rebuild drops it.
    GetProperties().SetArray(name.index, 16, matrix.m_Data);
    UpdateHashesForProperty(name.index);
}

Matrix4x4f Material::GetMatrix(FastPropertyName name)
{
    int count = 0;
    const float* values = GetProperties().FindArray(name.index, count);
    Matrix4x4f matrix = Matrix4x4f::identity;
    // An array of any other length under this name is not a matrix, and the identity is returned
    // as for a missing one.
    if (values && count == 16)
        std::copy(values, values + 16, matrix.m_Data);
    return matrix;
}

void Material::SetTexture(FastPropertyName name, Texture* texture)
{
    if (OrvunTexEnv* saved = m_SavedProperties.m_TexEnvs.Find(name.index))
        saved->m_Texture = texture;
    GetProperties().SetTexture(name.index, texture);
    UpdateHashesForProperty(name.index);
}

Texture* Material::GetTexture(FastPropertyName name) const
{
    // Answers from the saved entry and not the sheet, which is why this getter can be const while
    // its neighbours, which may have to build a sheet, are not.
    const OrvunTexEnv* saved = m_SavedProperties.m_TexEnvs.Find(name.index);
    return saved ? saved->m_Texture.Get() : nullptr;
}

void Material::SetTextureOffset(FastPropertyName name, const Vector2f& offset)
{
    if (OrvunTexEnv* saved = m_SavedProperties.m_TexEnvs.Find(name.index))
        saved->m_Offset = offset;
    GetProperties().SetTextureOffset(name.index, offset.x, offset.y);
    UpdateHashesForProperty(name.index);
}

void Material::SetTextureScale(FastPropertyName name, const Vector2f& scale)
{
    if (OrvunTexEnv* saved = m_SavedProperties.m_TexEnvs.Find(name.index))
        saved->m_Scale = scale;
    GetProperties().SetTextureScale(name.index, scale.x, scale.y);
    UpdateHashesForProperty(name.index);
}

// Components 0 and 1 are the scale's x and y, 2 and 3 the offset's, matching the order in the
// sheet's vector. Component 3 is not below 2, so it picks the offset, and being odd it picks y.
// Others are ignored.
void Material::SetTextureScaleOffsetComponent(FastPropertyName name, int component, float value)
{
    if (component < 0 || component > 3)
        return;
    if (OrvunTexEnv* saved = m_SavedProperties.m_TexEnvs.Find(name.index))
    {
        Vector2f& pair = component < 2 ? saved->m_Scale : saved->m_Offset;
        (component % 2 == 0 ? pair.x : pair.y) = value;
    }
    GetProperties().SetTextureScaleOffsetComponent(name.index, component, value);
    UpdateHashesForProperty(name.index);
}

Vector2f Material::GetTextureOffset(FastPropertyName name)
{
    // The sheet packs scale in x and y and offset in z and w. The saved entry is asked only when
    // the sheet has no such texture, and the last resort is no offset.
    if (const ShaderLab::TexEnv* environment = GetProperties().FindTexEnv(name.index))
        return Vector2f(environment->GetScaleOffset().z, environment->GetScaleOffset().w);
    const OrvunTexEnv* saved = m_SavedProperties.m_TexEnvs.Find(name.index);
    return saved ? saved->m_Offset : Vector2f(0.0f, 0.0f);
}

Vector2f Material::GetTextureScale(FastPropertyName name)
{
    if (const ShaderLab::TexEnv* environment = GetProperties().FindTexEnv(name.index))
        return Vector2f(environment->GetScaleOffset().x, environment->GetScaleOffset().y);
    const OrvunTexEnv* saved = m_SavedProperties.m_TexEnvs.Find(name.index);
    // The neutral scale is 1, not 0, which would collapse the texture to a single point.
    return saved ? saved->m_Scale : Vector2f(1.0f, 1.0f);
}

void Material::SetBuffer(FastPropertyName name, ComputeBufferID buffer)
{
    // Buffers are not saved and no hash is refreshed for them.
    GetProperties().SetComputeBuffer(name.index, buffer);
}

bool Material::HasProperty(FastPropertyName name)
{
    return GetProperties().HasProperty(name.index);
}

void Material::SetShaderKeywords(const std::vector<std::string>& keywords)
{
    m_ShaderKeywords = keywords;
    BuildKeywordMask();
    // Any keyword change needs the full refresh, since the mask enters both shadow hashes whatever
    // properties they use. The mask must be rebuilt first.
    UpdateHashes();
}

void Material::EnableKeyword(const std::string& keyword)
{
    // Enabling a keyword twice leaves one entry, and skips the rebuild of mask and hashes.
    if (std::find(m_ShaderKeywords.begin(), m_ShaderKeywords.end(), keyword) != m_ShaderKeywords.end())
        return;
    m_ShaderKeywords.push_back(keyword);
    BuildKeywordMask();
    UpdateHashes();
}

void Material::DisableKeyword(const std::string& keyword)
{
    const std::vector<std::string>::iterator found =
        std::find(m_ShaderKeywords.begin(), m_ShaderKeywords.end(), keyword);
    if (found == m_ShaderKeywords.end())
        return;
    m_ShaderKeywords.erase(found);
    BuildKeywordMask();
    UpdateHashes();
}

void Material::BuildKeywordMask()
{
    // Starts from an empty set so that keywords taken off the list also leave the mask.
    m_KeywordMask.Reset();
    for (const std::string& keyword : m_ShaderKeywords)
        m_KeywordMask.Enable(CreateShaderKeyword(keyword.c_str()));
}

// Takes over the other material's saved values and a copy of its sheet. Shader, keywords and
// render queue stay this material's own, so the hashes are computed again from the new values.
void Material::CopyPropertiesFromMaterial(Material& other)
{
    m_SavedProperties = other.m_SavedProperties;
    ShaderLab::PropertySheet* source = other.EnsureProperties();
    // Copied before the own sheet goes: copying from itself, they are one sheet.
    ShaderLab::PropertySheet* copy = source ? new ShaderLab::PropertySheet(*source) : nullptr;
    if (m_Properties)
        m_Properties->Release();
    m_Properties = copy;
    if (m_Properties)
        m_Properties->SetOwner(this);
    GetDefaultShader();
    UpdateHashes();
}

// Drops this material's reference to the sheet and its link to the shader. The destructor relies
// on it: the user node is a member of the material and must not stay registered once the object is
// gone.
void Material::ClearRuntimeProperties()
{
    if (m_Properties)
        m_Properties->Release();
    m_Properties = nullptr;
    UnlinkFromShader();
}

// Makes a new sheet from the shader in three steps: every property gets a saved entry, the saved
// values are laid over the sheet, and the hashes are computed. Without a parsed runtime shader it
// stops with no sheet and leaves the saved values untouched.
void Material::BuildProperties()
{
    if (m_Properties)
        m_Properties->Release();
    m_Properties = nullptr;
    Shader* shader = GetShader();
    if (!shader)
        return;
    shader->EnsureParsed();
    if (!shader->GetRuntimeShader())
        return;
    m_Properties = shader->CreatePropertySheet();
    m_Properties->SetOwner(this);
    ShaderLab::PropertySheet& sheet = *m_Properties;

    for (const std::pair<const int, float>& value : sheet.GetFloats())
        m_SavedProperties.m_Floats.Insert(value.first, value.second);
    for (const std::pair<const int, Vector4f>& value : sheet.GetVectors())
        if (!IsTextureCompanion(sheet, value.first))
            m_SavedProperties.m_Colors.Insert(
                value.first, ColorRGBA(value.second.x, value.second.y, value.second.z, value.second.w));
    for (const std::pair<const int, ShaderLab::PropertySheet::TexEnvEntry>& texture : sheet.GetTexEnvs())
    {
        // Scale sits on the matrix diagonal and offset in the fourth column, stored column by
        // column. A scale of 2, 3 and an offset of 0.5, 0 read as elements 0, 5, 12 and 13.
        const Matrix4x4f& matrix = texture.second.texEnv->GetMatrix();
        OrvunTexEnv entry;
        entry.m_Scale = Vector2f(matrix[0], matrix[5]);
        entry.m_Offset = Vector2f(matrix[12], matrix[13]);
        m_SavedProperties.m_TexEnvs.Insert(texture.first, entry);
    }

    const bool linear = GetActiveColorSpace() == 1;
    // The values, and below the IDs, are copied out first because the setters write to the very
    // maps being walked.
    std::vector<std::pair<int, float>> floats(sheet.GetFloats().begin(), sheet.GetFloats().end());
    for (const std::pair<int, float>& value : floats)
        if (const float* saved = m_SavedProperties.m_Floats.Find(value.first))
            sheet.SetFloat(value.first, *saved);
    std::vector<int> vectors;
    for (const std::pair<const int, Vector4f>& value : sheet.GetVectors())
        vectors.push_back(value.first);
    for (int id : vectors)
        if (const ColorRGBA* saved = m_SavedProperties.m_Colors.Find(id))
        {
            // Saved colours convert only on their way into the sheet, so a rebuild after a colour
            // space change starts from the authored value again. Vectors not declared as colours
            // pass unchanged.
            const ColorRGBA value = linear && sheet.IsColorProperty(id) ? GammaToLinearSpace(*saved) : *saved;
            sheet.SetVector(id, Vector4f(value.r, value.g, value.b, value.a));
        }
    std::vector<int> textures;
    for (const std::pair<const int, ShaderLab::PropertySheet::TexEnvEntry>& texture : sheet.GetTexEnvs())
        textures.push_back(texture.first);
    for (int id : textures)
        if (const OrvunTexEnv* saved = m_SavedProperties.m_TexEnvs.Find(id))
            sheet.SetTextureWithScaleAndOffset(id, saved->m_Texture.Get(), saved->m_Scale.x, saved->m_Scale.y,
                                               saved->m_Offset.x, saved->m_Offset.y);

    // Only an assigned shader gets the user node; drawing with the default one does not register
    // the material.
    if (Shader* own = m_Shader.Get())
        own->AddMaterialUser(m_ShaderUserNode);
    // Comes last, because the hashes read the finished sheet.
    UpdateHashes();
}

// Computes all three hashes from scratch. They are zeroed first, so that a material without a
// runtime shader or sheet does not keep values from an earlier one.
void Material::UpdateHashes()
{
    m_ShadowCasterHash = m_ShadowCollectorHash = m_StateHash = 0;
    Shader* shader = m_Shader.Get();
    ShaderLab::RuntimeShader* runtime = shader ? shader->GetRuntimeShader() : nullptr;
    if (!runtime || !m_Properties)
        return;
    if (ShaderLab::Pass* caster = shader->GetShaderShadowCasterPass())
        m_ShadowCasterHash = caster->ComputeValuesHash(m_KeywordMask, m_Properties);
    if (ShaderLab::Pass* collector = shader->GetShaderShadowCollectorPass())
        m_ShadowCollectorHash = collector->ComputeValuesHash(m_KeywordMask, m_Properties);
    m_StateHash = ShaderLab::ComputeFloatPropertiesHash(runtime->GetPropertyDependencies(), m_Properties);
    // Passes are later applied with this hash as the key, so the states for it are prepared as
    // soon as it changes.
    runtime->PrepareStatesForKey(m_StateHash, m_Properties);
}

// Cheaper form of UpdateHashes for a single changed value: each hash is recomputed only if its
// pass or the shader's state depends on the property. It must run after the sheet has been
// written.
void Material::UpdateHashesForProperty(int id)
{
    Shader* shader = m_Shader.Get();
    ShaderLab::RuntimeShader* runtime = shader ? shader->GetRuntimeShader() : nullptr;
    if (!runtime || !m_Properties)
        return;
    ShaderLab::Pass* caster = shader->GetShaderShadowCasterPass();
    if (caster && caster->UsesProperty(id))
        m_ShadowCasterHash = caster->ComputeValuesHash(m_KeywordMask, m_Properties);
    ShaderLab::Pass* collector = shader->GetShaderShadowCollectorPass();
    if (collector && collector->UsesProperty(id))
        m_ShadowCollectorHash = collector->ComputeValuesHash(m_KeywordMask, m_Properties);
    const std::vector<int>& dependencies = runtime->GetPropertyDependencies();
    // A property outside the dependency list cannot alter the state hash, so the prepared states
    // remain valid and the work is skipped.
    if (std::find(dependencies.begin(), dependencies.end(), id) != dependencies.end())
    {
        m_StateHash = ShaderLab::ComputeFloatPropertiesHash(dependencies, m_Properties);
        runtime->PrepareStatesForKey(m_StateHash, m_Properties);
    }
}

}  // namespace Orvun
