/*
 * Lets animation curves read and write renderer state: material references, shader properties,
 * blend-shape weights and sprites. A curve passes through three stages. GenerateBinding turns its
 * attribute text into a number without knowing a target, BindValue turns that number into the
 * curve's custom value for one target object, and the getters and setters then work from the bound
 * target and the custom value alone. The binding objects hold no data of their own, so one
 * instance of each can serve many curves. The functions at the end create these instances, enter
 * them in the animation binding cache and take them out again.
 */
#include "Runtime/Rendering/RendererAnimationBindings.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Runtime/Graphics/MaterialPropertyBlock.h"
#include "Runtime/Objects/AnimationBindingCache.h"
#include "Runtime/Objects/IAnimationBinding.h"
#include "Runtime/Rendering/Renderer.h"
#include "Runtime/Rendering/SkinnedMeshRenderer.h"
#include "Runtime/Rendering/SpriteRenderer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderLab/FastPropertyName.h"

namespace
{
// These numbers must differ from one another, because Unregister names a binding to the cache by
// its type alone.
constexpr int kBlendshapeBindingType = 20;
constexpr int kMaterialSlotBindingType = 21;
constexpr int kMaterialPropertyBindingType = 22;
constexpr int kSpriteBindingType = 23;
// BindValue returns these class IDs for curves that carry object references, where curves that
// carry numbers get kBindFloatValue.
constexpr int kMaterialReferenceValue = ClassID::Material;
constexpr int kSpriteReferenceValue = ClassID::Sprite;

// Arrays rather than pointers: the code below takes sizeof minus one as the prefix length, which
// would give the size of a pointer if the type changed.
const char kBlendShapePrefix[] = "blendShape.";
const char kBlendShapeWeightsPath[] = "m_BlendShapeWeights.Array.data[";
const char kMaterialSlotPrefix[] = "m_Materials.Array.data[";
const char kMaterialPropertyPrefix[] = "material.";
const char kSpriteAttribute[] = "m_Sprite";

bool StartsWith(const std::string& text, const char* prefix)
{
    // compare looks at no more characters than the text has, so a text shorter than the prefix is
    // simply unequal.
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

// The decimal number at the start of the text, reading up to the first character that is not
// part of it; -1 when there is none or it does not fit.
long ReadIndex(const char* text)
{
    // strtol leaves errno alone when it succeeds, so an ERANGE from an earlier call would make a
    // good number look too large.
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    // No digits leave end at the start, as for "]". Where long has 64 bits, a number too large for
    // int raises no ERANGE, hence the explicit limits. "2]" gives 2, but "-5]" gives -5, so
    // callers still have to refuse negative results.
    if (end == text || errno == ERANGE || value > 0x7FFFFFFFL || value < -0x7FFFFFFFL)
        return -1;
    return value;
}

// Neutral defaults, so that each binding overrides just the float or the reference accessors it
// supports: reads give 0, writes do nothing, and an empty string means there is no path to
// convert. GenerateBinding and BindValue come from the derived classes.
class StatelessBinding : public IAnimationBinding
{
public:
    float GetFloatValue(const BoundCurve&) const override { return 0.0f; }
    void SetFloatValue(const BoundCurve&, float) const override {}
    void SetPPtrValue(const BoundCurve&, int) const override {}
    int GetPPtrValue(const BoundCurve&) const override { return 0; }
    std::string SerializedPropertyPathToCurveAttribute(Object&, const std::string&) const override
    {
        return std::string();
    }
    std::string CurveAttributeToSerializedPath(const BoundCurve&) const override { return std::string(); }
};

// Blend-shape weights, by channel index; curves name a channel "blendShape." + its name.
class BlendshapePropertyBinding : public StatelessBinding
{
public:
    float GetFloatValue(const BoundCurve& bound) const override
    {
        // dynamic_cast gives null for a null pointer as well as for another class, so both cases
        // read as 0.
        const SkinnedMeshRenderer* renderer = dynamic_cast<const SkinnedMeshRenderer*>(bound.targetObject);
        return renderer ? renderer->GetBlendShapeWeight(int(bound.GetCustomValue())) : 0.0f;
    }

    void SetFloatValue(const BoundCurve& bound, float value) const override
    {
        if (SkinnedMeshRenderer* renderer = dynamic_cast<SkinnedMeshRenderer*>(bound.targetObject))
            renderer->SetBlendShapeWeight(int(bound.GetCustomValue()), value);
    }

    // Takes float curves only. No mesh is known yet, so the channel name is stored as a hash and
    // whether it exists is settled in BindValue.
    bool GenerateBinding(const std::string& attribute, bool pptrCurve, GenericBinding& outBinding) const override
    {
        if (pptrCurve || !StartsWith(attribute, kBlendShapePrefix))
            return false;
        // Leaves out the terminating zero, so "blendShape.Smile" hashes just "Smile".
        const size_t prefix = sizeof(kBlendShapePrefix) - 1;
        outBinding.attribute = HashBlendShapeChannelName(attribute.data() + prefix, attribute.size() - prefix);
        return true;
    }

    // Looks the hash up among the channels of the target's own mesh, so one generic binding can
    // end at different indices on different meshes. No skinned renderer, no mesh or no such
    // channel binds nothing.
    int BindValue(Object& target, const GenericBinding& binding, BoundCurve& bound) const override
    {
        SkinnedMeshRenderer* renderer = dynamic_cast<SkinnedMeshRenderer*>(&target);
        Mesh* mesh = renderer ? renderer->GetMesh() : nullptr;
        if (!mesh)
            return kBindNothing;
        const int channel = GetBlendShapeChannelIndexByHash(mesh->GetBlendShapes(), binding.attribute);
        if (channel < 0)
            return kBindNothing;
        bound.SetCustomValue(uint32_t(channel));
        return kBindFloatValue;
    }

    // Goes from index to name: "m_BlendShapeWeights.Array.data[2]" becomes "blendShape." plus the
    // name of channel 2. The target is needed because the name is found only in its mesh.
    std::string SerializedPropertyPathToCurveAttribute(Object& target, const std::string& path) const override
    {
        SkinnedMeshRenderer* renderer = dynamic_cast<SkinnedMeshRenderer*>(&target);
        Mesh* mesh = renderer ? renderer->GetMesh() : nullptr;
        if (!mesh || !StartsWith(path, kBlendShapeWeightsPath))
            return std::string();
        const long index = ReadIndex(path.c_str() + sizeof(kBlendShapeWeightsPath) - 1);
        const std::vector<MeshBlendShapeChannel>& channels = mesh->GetBlendShapes().channels;
        // The sign is tested first, as a negative index cast to size_t would turn into a huge one.
        if (index < 0 || size_t(index) >= channels.size())
            return std::string();
        return kBlendShapePrefix + channels[size_t(index)].name;
    }

    // The way back needs no mesh, since the custom value already is the array index.
    std::string CurveAttributeToSerializedPath(const BoundCurve& bound) const override
    {
        return kBlendShapeWeightsPath + std::to_string(bound.GetCustomValue()) + "]";
    }
};

// The material in one slot, by slot index, on object-reference curves.
class RendererAnimationBinding : public StatelessBinding
{
public:
    void SetPPtrValue(const BoundCurve& bound, int instanceID) const override
    {
        Renderer* renderer = dynamic_cast<Renderer*>(bound.targetObject);
        const uint32_t slot = bound.GetCustomValue();
        // BindValue accepts a slot without looking at the target, so the range is checked on each
        // access. A write to a slot the renderer does not have is dropped.
        if (renderer && slot < uint32_t(renderer->MaterialCount()))
            renderer->SetMaterial(PPtr<Orvun::Material>(instanceID), int(slot));
    }

    int GetPPtrValue(const BoundCurve& bound) const override
    {
        const Renderer* renderer = dynamic_cast<const Renderer*>(bound.targetObject);
        const uint32_t slot = bound.GetCustomValue();
        // The same check as in SetPPtrValue; 0 stands for no object.
        if (!renderer || slot >= uint32_t(renderer->MaterialCount()))
            return 0;
        return renderer->MaterialAt(int(slot)).GetInstanceID();
    }

    // Reads the slot straight from the text: "m_Materials.Array.data[2]" gives 2, while
    // "m_Materials.Array.data[]" has no digits, reads as -1 and is refused. The prefix itself
    // contains the '[', so the search for it cannot fail.
    bool GenerateBinding(const std::string& attribute, bool pptrCurve, GenericBinding& outBinding) const override
    {
        if (!pptrCurve || !StartsWith(attribute, kMaterialSlotPrefix) || attribute.find(']') == std::string::npos)
            return false;
        // A negative slot would index before the first one.
        const long slot = ReadIndex(attribute.c_str() + attribute.find('[') + 1);
        if (slot < 0)
            return false;
        outBinding.attribute = uint32_t(slot);
        return true;
    }

    // The slot number needs no translation for a target. The returned class ID marks the curve's
    // values as material references.
    int BindValue(Object&, const GenericBinding& binding, BoundCurve& bound) const override
    {
        bound.SetCustomValue(binding.attribute);
        return kMaterialReferenceValue;
    }
};

// One shader property of the renderer's property block. The custom value packs the kind (bits
// 31-30), the component (29-28) and the property (27-0: the name's hash, the name's ID once bound).
class RendererMaterialAnimationBinding : public StatelessBinding
{
public:
    // The values are part of the packed number: GenerateBinding writes them and the accessors read
    // them back with a shift by 30. Two bits leave room for values up to 3.
    enum Kind
    {
        kVectorComponent = 0,
        kColorComponent = 1,
        kFloat = 2,
    };
    static constexpr uint32_t kPropertyBits = 0x0FFFFFFFu;

    // Component 2 of a color gives 0x40000000 | 0x20000000, so 0x60000000 plus the low 28 bits of
    // the property. The casts to unsigned come before the shifts because kFloat << 30 does not fit
    // a signed int.
    static uint32_t Pack(Kind kind, int component, uint32_t property)
    {
        return (uint32_t(kind) << 30) | (uint32_t(component) << 28) | (property & kPropertyBits);
    }

    // Reads what the renderer would show: a value in its property block wins, else the first
    // material in slot order that has the property supplies it. With neither, the result is 0.
    float GetFloatValue(const BoundCurve& bound) const override
    {
        Renderer* renderer = dynamic_cast<Renderer*>(bound.targetObject);
        const uint32_t packed = bound.GetCustomValue();
        const Kind kind = Kind(packed >> 30);
        const int component = int((packed >> 28) & 3);
        const int name = PropertyID(packed);
        if (!renderer || name < 0)
            return 0.0f;
        // A block without this property, or without it in this kind, falls through to the
        // materials.
        if (const MaterialPropertyBlock* block = renderer->GetCustomProperties())
        {
            ColorRGBA color;
            if (kind == kColorComponent && block->GetColor(name, color))
                return color[component];
            if (kind == kVectorComponent)
                if (const float* vector = block->FindVector(name))
                    return vector[component];
            if (kind == kFloat)
                if (const float* number = block->FindFloat(name))
                    return *number;
        }
        FastPropertyName property;
        property.index = name;
        for (int slot = 0; slot < renderer->MaterialCount(); ++slot)
        {
            // An empty slot, or a material without the property, does not end the search.
            Orvun::Material* material = renderer->MaterialAt(slot).Get();
            if (!material || !material->HasProperty(property))
                continue;
            // Color and vector components are both read through GetColor here; the kind separates
            // them only in the block.
            return kind == kFloat ? material->GetFloat(property) : material->GetColor(property)[component];
        }
        return 0.0f;
    }

    // Writes one number into the renderer's own block, which is created on the first write. An
    // unresolved property leaves before that, so it creates no block.
    void SetFloatValue(const BoundCurve& bound, float value) const override
    {
        Renderer* renderer = dynamic_cast<Renderer*>(bound.targetObject);
        const uint32_t packed = bound.GetCustomValue();
        const int name = PropertyID(packed);
        if (!renderer || name < 0)
            return;
        MaterialPropertyBlock& block = renderer->GetOrCreatePropertyBlock();
        const int component = int((packed >> 28) & 3);
        switch (Kind(packed >> 30))
        {
            case kVectorComponent:
                block.ReplacePropertyVectorComponent(name, value, 4, component);
                break;
            case kColorComponent:
                block.ReplacePropertyColorComponent(name, value, 4, component);
                break;
            // Pack is given three kinds only, so this branch is kFloat.
            default:
                block.ReplacePropertyFloat(name, value);
                break;
        }
        // Has to follow the write, as the hash is computed from the block's contents.
        renderer->ComputeCustomPropertiesHash();
    }

    // Without a dot the property is a plain float. With one, exactly one letter must follow the
    // first dot: "material._Color.b" becomes kind 1, component 2 and the hash of "_Color", while
    // "_Color.rg" is refused.
    bool GenerateBinding(const std::string& attribute, bool pptrCurve, GenericBinding& outBinding) const override
    {
        if (pptrCurve || !StartsWith(attribute, kMaterialPropertyPrefix))
            return false;
        const std::string property = attribute.substr(sizeof(kMaterialPropertyPrefix) - 1);
        const size_t dot = property.find('.');
        if (dot == std::string::npos)
        {
            outBinding.attribute = Pack(kFloat, 0, FastPropertyName::NameHash(property.c_str()));
            return true;
        }
        if (property.size() != dot + 2)
            return false;
        const uint32_t hash = FastPropertyName::NameHash(property.substr(0, dot).c_str());
        static const char kColorComponents[] = "rgba";
        static const char kVectorComponents[] = "xyzw";
        const char suffix = property[dot + 1];
        for (int component = 0; component < 4; ++component)
        {
            // The two letter sets share no letter, so the suffix alone decides between color and
            // vector.
            if (suffix == kColorComponents[component] || suffix == kVectorComponents[component])
            {
                outBinding.attribute =
                    Pack(suffix == kColorComponents[component] ? kColorComponent : kVectorComponent, component, hash);
                return true;
            }
        }
        return false;
    }

    // Exchanges the hash for the name's ID once, so that the accessors need no search. The top
    // four bits, kind and component, are carried over unchanged.
    int BindValue(Object&, const GenericBinding& binding, BoundCurve& bound) const override
    {
        const int id = FastPropertyName::FindByHash(binding.attribute & kPropertyBits);
        // An ID of -1 masks to 0x0FFFFFFF, the very value PropertyID turns back into -1. The curve
        // still binds, but then reads 0 and writes nothing.
        bound.SetCustomValue((binding.attribute & ~kPropertyBits) | (uint32_t(id) & kPropertyBits));
        return kBindFloatValue;
    }

private:
    // The bound property's name ID; -1 for a hash no interned name had.
    static int PropertyID(uint32_t packed)
    {
        const uint32_t id = packed & kPropertyBits;
        return id == kPropertyBits ? -1 : int(id);
    }
};

// The sprite a sprite renderer draws, on object-reference curves of "m_Sprite".
class SpriteRendererAnimationBinding : public StatelessBinding
{
public:
    void SetPPtrValue(const BoundCurve& bound, int instanceID) const override
    {
        if (SpriteRenderer* renderer = dynamic_cast<SpriteRenderer*>(bound.targetObject))
            renderer->SetSprite(PPtr<Sprite>(instanceID));
    }

    int GetPPtrValue(const BoundCurve& bound) const override
    {
        const SpriteRenderer* renderer = dynamic_cast<const SpriteRenderer*>(bound.targetObject);
        return renderer ? renderer->GetSprite().GetInstanceID() : 0;
    }

    // There is one sprite per renderer, so the whole attribute must match and the number carries
    // no information.
    bool GenerateBinding(const std::string& attribute, bool pptrCurve, GenericBinding& outBinding) const override
    {
        if (!pptrCurve || attribute != kSpriteAttribute)
            return false;
        outBinding.attribute = 0;
        return true;
    }

    int BindValue(Object&, const GenericBinding&, BoundCurve& bound) const override
    {
        bound.SetCustomValue(0);
        return kSpriteReferenceValue;
    }
};

// Null means not registered; Register and Unregister both rely on this.
RendererAnimationBinding* s_MaterialSlots = nullptr;
RendererMaterialAnimationBinding* s_MaterialProperties = nullptr;
BlendshapePropertyBinding* s_Blendshapes = nullptr;
SpriteRendererAnimationBinding* s_Sprites = nullptr;

// Takes the pointer by reference so that it can fill the global. A second call finds it set and
// does nothing, which keeps one instance per type.
template <class Binding>
void Register(Binding*& binding, int classID, int type)
{
    if (binding)
        return;
    binding = new Binding();
    GetAnimationBindingCache().RegisterIAnimationBinding(classID, type, binding);
}

template <class Binding>
void Unregister(Binding*& binding, int type)
{
    if (!binding)
        return;
    // The cache lets go of the binding before it is deleted, or it would hold a pointer to freed
    // memory. The null afterwards allows a later Register.
    GetAnimationBindingCache().UnregisterIAnimationBinding(type);
    delete binding;
    binding = nullptr;
}
}  // namespace

void RegisterRendererAnimationBindings()
{
    Register(s_MaterialSlots, Renderer::kClassID, kMaterialSlotBindingType);
    Register(s_MaterialProperties, Renderer::kClassID, kMaterialPropertyBindingType);
}

void UnregisterRendererAnimationBindings()
{
    Unregister(s_MaterialSlots, kMaterialSlotBindingType);
    Unregister(s_MaterialProperties, kMaterialPropertyBindingType);
}

void RegisterBlendshapePropertyBinding()
{
    Register(s_Blendshapes, SkinnedMeshRenderer::kClassID, kBlendshapeBindingType);
}

void UnregisterBlendshapePropertyBinding()
{
    Unregister(s_Blendshapes, kBlendshapeBindingType);
}

void RegisterSpriteRendererAnimationBinding()
{
    Register(s_Sprites, SpriteRenderer::kClassID, kSpriteBindingType);
}

void UnregisterSpriteRendererAnimationBinding()
{
    Unregister(s_Sprites, kSpriteBindingType);
}
