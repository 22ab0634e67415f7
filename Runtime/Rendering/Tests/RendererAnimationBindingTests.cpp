// Animation curves on renderers: the bindings the renderer classes register, curves swapping the
// materials of slots, driving shader properties through the property block and driving a skinned
// renderer's blend-shape weights; and the pipeline component.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <zlib.h>

#include "Runtime/Rendering/Testing/RendererFixture.h"
#include "Runtime/Graphics/MaterialPropertyBlock.h"
#include "Runtime/Objects/AnimationBindingCache.h"
#include "Runtime/Objects/IAnimationBinding.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Rendering/Pipeline.h"
#include "Runtime/Rendering/SkinnedMeshRenderer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderLab/FastPropertyName.h"

namespace
{
// These numbers select a binding in the cache and travel in GenericBinding::customType, so they
// have to equal the types the renderer classes register; the first test checks that.
constexpr int kBlendShapes = 20;
constexpr int kMaterialSlots = 21;
constexpr int kMaterialProperties = 22;
// GenerateBinding refused the curve before anything was bound.
constexpr int kRefused = -2;

// Wraps the two stages of binding a curve, attribute text to GenericBinding and GenericBinding to
// BoundCurve, and builds the renderers, materials and meshes that serve as targets.
class RendererAnimationBindingTest : public RendererTest
{
protected:
    // Looks the binding up in the global cache. The check is an EXPECT because gtest's fatal
    // assertions compile only in functions that return void.
    IAnimationBinding& Binding(int type)
    {
        IAnimationBinding* binding = GetAnimationBindingCache().GetIAnimationBinding(type);
        EXPECT_NE(nullptr, binding) << type;
        return *binding;
    }

    // The curve's binding generated, then bound on the target as the animator binds custom types.
    int Bind(int type, const std::string& attribute, bool pptrCurve, Object& target, BoundCurve& bound,
             GenericBinding* generated = nullptr)
    {
        // Generation sees only the text and the curve kind, not the target. Whether the target has
        // the named slot, property or channel can therefore matter only in the later stages.
        GenericBinding generic;
        generic.classID = uint16_t(target.GetClassID());
        generic.customType = uint8_t(type);
        generic.isPPtrCurve = pptrCurve;
        // On refusal both bound and *generated keep whatever the caller had in them.
        if (!Binding(type).GenerateBinding(attribute, pptrCurve, generic))
            return kRefused;
        // Copied before the target is bound, so a caller can inspect the generated hash even when
        // binding then ends in kBindNothing, as it does for "blendShape.Missing".
        if (generated)
            *generated = generic;
        return GetAnimationBindingCache().BindCustomTarget(generic, target, bound);
    }

    // The shader text declares no properties, so a property value found on one of these materials
    // was put there by the test itself.
    Orvun::Material& NewMaterial()
    {
        Orvun::Material* material =
            Orvun::Material::CreateWithShaderText("Shader \"Plain\" { SubShader { Pass { } } }", 0);
        EXPECT_NE(nullptr, material);
        return *material;
    }

    // Gives the renderer exactly one slot per entry, in list order; an empty list leaves it with
    // no materials at all.
    MeshRenderer& WithMaterials(std::vector<Orvun::Material*> materials)
    {
        MeshRenderer& renderer = NewMeshRenderer("renderer", &Quad());
        // The slots have to exist before SetMaterial fills them by index.
        renderer.SetMaterialCount(int(materials.size()));
        for (size_t i = 0; i < materials.size(); ++i)
            renderer.SetMaterial(PPtr<Orvun::Material>(materials[i]), int(i));
        return renderer;
    }

    // Three channels of one frame each, none moving anything.
    Mesh& ThreeChannels(std::vector<std::string> names = {"Smile", "Blink", "Frown"})
    {
        // The number of channels follows the list of names, so five names give five channels.
        // Channel i refers to frame i, and each frame reaches its full effect at weight 100.
        Mesh& mesh = Quad();
        BlendShapeData shapes;
        for (size_t i = 0; i < names.size(); ++i)
        {
            shapes.channels.push_back({names[i], 0, int32_t(i), 1});
            shapes.shapes.push_back({0, 1, false, false});
            shapes.fullWeights.push_back(100.0f);
        }
        shapes.vertices.push_back({Vector3f(0, 0, 1), Vector3f(), Vector3f(), 0});
        mesh.SetBlendShapes(shapes);
        return mesh;
    }

    SkinnedMeshRenderer& NewSkinned(Mesh* mesh)
    {
        Orvun::GameObject& gameObject = NewGameObject("skinned");
        SkinnedMeshRenderer& renderer =
            *static_cast<SkinnedMeshRenderer*>(AddComponent(gameObject, SkinnedMeshRenderer::kClassID));
        gameObject.Activate();
        // The mesh may be null, which gives a renderer on which no blend-shape curve can bind.
        renderer.SetMesh(mesh);
        return renderer;
    }
};

TEST_F(RendererAnimationBindingTest, TheRendererClassesRegisterTheirBindingsForTheirClasses)
{
    std::vector<std::pair<int, int>> registered;
    for (const AnimationBindingCache::Registration& entry : GetAnimationBindingCache().GetRegistrations())
        registered.emplace_back(entry.classID, entry.bindingType);
    // Searches for each expected pair rather than comparing the whole list, so further
    // registrations by other classes do not break the test.
    for (const std::pair<int, int>& expected : std::vector<std::pair<int, int>>{
             {Renderer::kClassID, kMaterialSlots},
             {Renderer::kClassID, kMaterialProperties},
             {SkinnedMeshRenderer::kClassID, kBlendShapes}})
    {
        SCOPED_TRACE(expected.second);
        EXPECT_NE(registered.end(), std::find(registered.begin(), registered.end(), expected));
        EXPECT_NE(nullptr, GetAnimationBindingCache().GetIAnimationBinding(expected.second));
    }
}

TEST_F(RendererAnimationBindingTest, MaterialSlotCurvesSwapTheMaterialOfTheirSlot)
{
    Orvun::Material& first = NewMaterial();
    Orvun::Material& second = NewMaterial();
    Orvun::Material& swapped = NewMaterial();
    MeshRenderer& renderer = WithMaterials({&first, &second});

    struct Case
    {
        const char* attribute;
        bool pptrCurve;
        int slot; // -1: refused
    };
    // The renderer has two slots, yet slot 2 is expected to bind: the attribute is judged by its
    // form alone, and the slot count matters only when the curve is read or written.
    const Case cases[] = {
        {"m_Materials.Array.data[1]", true, 1},
        {"m_Materials.Array.data[0]", true, 0},
        {"m_Materials.Array.data[2]", true, 2},
        {"m_Materials.Array.data[1]x]", true, 1},   // the number ends at the first non-digit
        {"m_Materials.Array.data[1]", false, -1},   // float curves do not swap materials
        {"m_Materials.Array.data[-1]", true, -1},
        {"m_Materials.Array.data[-3]", true, -1},   // no slot before the first
        {"m_Materials.Array.data[1", true, -1},
        {"m_Materials.Array.data[]", true, -1},
        {"m_Materials.data[1]", true, -1},
        {"material._Color", true, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.attribute);
        BoundCurve bound;
        const int result = Bind(kMaterialSlots, c.attribute, c.pptrCurve, renderer, bound);
        if (c.slot < 0)
        {
            EXPECT_EQ(kRefused, result);
            continue;
        }
        // A successful material binding reports the class of object the curve refers to, where
        // float curves report kBindFloatValue.
        ASSERT_EQ(ClassID::Material, result);
        // The bound curve carries the slot number itself, so "m_Materials.Array.data[1]" arrives
        // here as 1.
        EXPECT_EQ(uint32_t(c.slot), bound.GetCustomValue());
        EXPECT_EQ(0.0f, Binding(kMaterialSlots).GetFloatValue(bound));
        if (c.slot >= renderer.MaterialCount())
        {
            // Past the renderer's slots: nothing is written and nothing read.
            Binding(kMaterialSlots).SetPPtrValue(bound, swapped.GetInstanceID());
            EXPECT_EQ(2, renderer.MaterialCount());
            EXPECT_EQ(0, Binding(kMaterialSlots).GetPPtrValue(bound));
            continue;
        }
        // The instance ID is kept so that the slot can be restored after the swap.
        const int before = renderer.GetMaterials()[size_t(c.slot)].GetInstanceID();
        EXPECT_EQ(before, Binding(kMaterialSlots).GetPPtrValue(bound));
        Binding(kMaterialSlots).SetPPtrValue(bound, swapped.GetInstanceID());
        EXPECT_EQ(swapped.GetInstanceID(), renderer.GetMaterials()[size_t(c.slot)].GetInstanceID());
        EXPECT_EQ(swapped.GetInstanceID(), Binding(kMaterialSlots).GetPPtrValue(bound));
        // Slots 0 and 1 go back to their own materials. Slot 1 is bound twice in the table, and
        // without this the second case would start with the swapped material already in place and
        // its swap would prove nothing.
        Binding(kMaterialSlots).SetPPtrValue(bound, before);
    }
    // This binding offers no translation from a stored path back to a curve attribute, even for a
    // path naming a slot that exists.
    EXPECT_EQ("", Binding(kMaterialSlots).SerializedPropertyPathToCurveAttribute(renderer, "m_Materials.Array.data[0]"));
}

TEST_F(RendererAnimationBindingTest, MaterialPropertyCurvesNameAPropertyAndItsComponent)
{
    struct Case
    {
        const char* attribute;
        bool pptrCurve;
        int kind; // 0 vector, 1 colour, 2 float; -1 refused
        int component;
        const char* property;
    };
    // The suffix decides the kind: r, g, b, a mean a colour and x, y, z, w a vector, each numbered
    // 0 to 3, while a name without a suffix is a float with component 0. An empty or unknown
    // suffix refuses the whole attribute instead of falling back to a float.
    const Case cases[] = {
        {"material._Color.a", false, 1, 3, "_Color"},
        {"material._Color.r", false, 1, 0, "_Color"},
        {"material._Color.g", false, 1, 1, "_Color"},
        {"material._Color.b", false, 1, 2, "_Color"},
        {"material._MainTex_ST.x", false, 0, 0, "_MainTex_ST"},
        {"material._MainTex_ST.w", false, 0, 3, "_MainTex_ST"},
        {"material._Cutoff", false, 2, 0, "_Cutoff"},
        {"material._Color.alpha", false, -1, 0, ""},
        {"material._Color.q", false, -1, 0, ""},
        {"material._Color.", false, -1, 0, ""},
        {"material._Color.a", true, -1, 0, ""},
        {"_Color.a", false, -1, 0, ""},
        {"materials._Cutoff", false, -1, 0, ""},
    };
    MeshRenderer& renderer = WithMaterials({});
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.attribute);
        GenericBinding generic;
        const bool generated = Binding(kMaterialProperties).GenerateBinding(c.attribute, c.pptrCurve, generic);
        EXPECT_EQ(c.kind >= 0, generated);
        if (c.kind < 0)
            continue;
        // The 32-bit attribute packs the kind in bits 30 and 31, the component in bits 28 and 29
        // and the name hash in the low 28. For "material._Color.a" the kind is 1 and the component
        // 3, so the top four bits are 0111, or 7; for "material._Cutoff" they are 1000, or 8.
        EXPECT_EQ(uint32_t(c.kind), generic.attribute >> 30);
        EXPECT_EQ(uint32_t(c.component), (generic.attribute >> 28) & 3);
        EXPECT_EQ(FastPropertyName::NameHash(c.property), generic.attribute & 0x0FFFFFFFu);

        // Binding swaps the hash for the interned name's ID and keeps kind and component.
        const FastPropertyName name(c.property);
        // Bind fills this in itself, but GenerateBinding was called directly here, and the cache
        // needs the type to find the binding that finishes the job.
        generic.customType = kMaterialProperties;
        BoundCurve bound;
        ASSERT_EQ(kBindFloatValue, GetAnimationBindingCache().BindCustomTarget(generic, renderer, bound));
        EXPECT_EQ(uint32_t(name.index), bound.GetCustomValue() & 0x0FFFFFFFu);
        EXPECT_EQ(generic.attribute >> 28, bound.GetCustomValue() >> 28);
        EXPECT_EQ("", Binding(kMaterialProperties).CurveAttributeToSerializedPath(bound));
    }
}

TEST_F(RendererAnimationBindingTest, PropertyCurvesWriteTheBlockAndReadItBeforeTheMaterials)
{
    Orvun::Material& shared = NewMaterial();
    Orvun::Material& second = NewMaterial();
    shared.SetFloat(FastPropertyName("_Cutoff"), 0.25f);
    second.SetFloat(FastPropertyName("_Glow"), 3.0f);
    second.SetColor(FastPropertyName("_Tint"), ColorRGBA(0.1f, 0.2f, 0.3f, 0.4f));
    MeshRenderer& renderer = WithMaterials({&shared, &second});
    IAnimationBinding& binding = Binding(kMaterialProperties);
    // Names reach bindings once something interned them: a shader or a material, here the test.
    const FastPropertyName offsetName("_Offset");

    BoundCurve cutoff, glow, tintAlpha, offsetY, unknown;
    ASSERT_EQ(kBindFloatValue, Bind(kMaterialProperties, "material._Cutoff", false, renderer, cutoff));
    ASSERT_EQ(kBindFloatValue, Bind(kMaterialProperties, "material._Glow", false, renderer, glow));
    ASSERT_EQ(kBindFloatValue, Bind(kMaterialProperties, "material._Tint.a", false, renderer, tintAlpha));
    ASSERT_EQ(kBindFloatValue, Bind(kMaterialProperties, "material._Offset.y", false, renderer, offsetY));
    // Binding succeeds although nothing interned this name; the difference shows only in the read
    // and write at the end of the test.
    ASSERT_EQ(kBindFloatValue, Bind(kMaterialProperties, "material._NeverNamed", false, renderer, unknown));

    // Before any write: the first material that has the property, else 0.
    EXPECT_EQ(nullptr, renderer.GetCustomProperties());
    EXPECT_FLOAT_EQ(0.25f, binding.GetFloatValue(cutoff));
    EXPECT_FLOAT_EQ(3.0f, binding.GetFloatValue(glow)) << "only the second slot has it";
    EXPECT_FLOAT_EQ(0.4f, binding.GetFloatValue(tintAlpha));
    // The name is interned but neither material has the property, so the read falls through to 0.
    EXPECT_EQ(0.0f, binding.GetFloatValue(offsetY));

    // The first write creates the property block, which was still null above.
    binding.SetFloatValue(cutoff, 0.75f);
    binding.SetFloatValue(offsetY, 2.0f);
    const MaterialPropertyBlock* block = renderer.GetCustomProperties();
    ASSERT_NE(nullptr, block);
    EXPECT_FLOAT_EQ(0.75f, binding.GetFloatValue(cutoff)) << "the block's value, not the material's";
    EXPECT_FLOAT_EQ(0.25f, shared.GetFloat(FastPropertyName("_Cutoff"))) << "the shared material is untouched";
    const float* offset = block->FindVector(offsetName.index);
    ASSERT_NE(nullptr, offset);
    // Only y was written. The block had no _Offset and neither did the materials, so the other
    // three components start at 0.
    EXPECT_EQ(Vector4f(0, 2, 0, 0), Vector4f(offset[0], offset[1], offset[2], offset[3]));
    EXPECT_FLOAT_EQ(2.0f, binding.GetFloatValue(offsetY));
    const uint32_t hash = renderer.GetCustomPropertiesHash();
    EXPECT_NE(0u, hash);
    binding.SetFloatValue(offsetY, 4.0f);
    EXPECT_NE(hash, renderer.GetCustomPropertiesHash()) << "the property hash follows every write";

    // A float curve onto a name the block holds as a vector is refused and the entry stays.
    BoundCurve offsetAsFloat;
    // The clash of types is not noticed while binding, because the block is consulted only on the
    // write below.
    ASSERT_EQ(kBindFloatValue, Bind(kMaterialProperties, "material._Offset", false, renderer, offsetAsFloat));
    // Emptying the log first ties the single message counted below to this one write.
    m_Log.Clear();
    binding.SetFloatValue(offsetAsFloat, 9.0f);
    EXPECT_EQ(1, m_Log.Count("The material property is different from already stored property."));
    // Reading through the vector curve shows that the entry kept both its type and its last value,
    // 4.
    EXPECT_FLOAT_EQ(4.0f, binding.GetFloatValue(offsetY));

    // A name no property was ever interned under reaches nothing.
    binding.SetFloatValue(unknown, 5.0f);
    EXPECT_EQ(0.0f, binding.GetFloatValue(unknown));
}

TEST_F(RendererAnimationBindingTest, ColourCurvesRoundTripInLinearSpaceWithAlphaNeverConverted)
{
    UseLinearColorSpace();
    MeshRenderer& renderer = WithMaterials({&NewMaterial()});
    IAnimationBinding& binding = Binding(kMaterialProperties);
    const FastPropertyName color("_Color");
    BoundCurve red, alpha;
    ASSERT_EQ(kBindFloatValue, Bind(kMaterialProperties, "material._Color.r", false, renderer, red));
    ASSERT_EQ(kBindFloatValue, Bind(kMaterialProperties, "material._Color.a", false, renderer, alpha));
    binding.SetFloatValue(red, 0.5f);
    // Writing alpha has to leave the stored red alone. If the whole colour were converted again,
    // red would fall from 0.214 to about 0.038 and the check below would fail.
    binding.SetFloatValue(alpha, 0.5f);

    const float* stored = renderer.GetCustomProperties()->FindVector(color.index);
    ASSERT_NE(nullptr, stored);
    // The curve works in gamma space and the block holds linear values, so 0.5 is stored as about
    // 0.214 and converted back to 0.5 when read.
    EXPECT_NEAR(0.214f, stored[0], 0.001f);
    EXPECT_FLOAT_EQ(0.5f, stored[3]);
    EXPECT_NEAR(0.5f, binding.GetFloatValue(red), 1e-5f);
    EXPECT_FLOAT_EQ(0.5f, binding.GetFloatValue(alpha));
}

TEST_F(RendererAnimationBindingTest, BlendShapeCurvesDriveTheWeightOfTheirChannel)
{
    Mesh& mesh = ThreeChannels();
    SkinnedMeshRenderer& renderer = NewSkinned(&mesh);
    IAnimationBinding& binding = Binding(kBlendShapes);

    struct Case
    {
        const char* attribute;
        bool pptrCurve;
        int result;
        int channel;
    };
    const Case cases[] = {
        {"blendShape.Smile", false, kBindFloatValue, 0},
        {"blendShape.Blink", false, kBindFloatValue, 1},
        {"blendShape.Frown", false, kBindFloatValue, 2},
        {"blendShape.Missing", false, kBindNothing, -1},
        {"blendShape.Blink", true, kRefused, -1},
        {"Blink", false, kRefused, -1},
        {"blendshape.Blink", false, kRefused, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.attribute);
        BoundCurve bound;
        GenericBinding generated;
        ASSERT_EQ(c.result, Bind(kBlendShapes, c.attribute, c.pptrCurve, renderer, bound, &generated));
        if (c.result == kRefused)
            continue;
        // Skips the 11 characters of "blendShape." to leave the bare channel name, which is all
        // that gets hashed.
        const std::string name = std::string(c.attribute).substr(11);
        // The hash is checked for the missing channel too, since generating it needs no mesh; the
        // channel is looked up only when the curve is bound to a renderer.
        EXPECT_EQ(HashBlendShapeChannelName(name.data(), name.size()), generated.attribute);
        if (c.result != kBindFloatValue)
        {
            EXPECT_EQ(kUnboundCurve, bound.boundType) << "a curve that does not bind leaves the bound curve alone";
            continue;
        }
        EXPECT_EQ(uint32_t(c.channel), bound.GetCustomValue());
        // Each channel gets its own weight, 10, 20 or 30, so a write that landed on a neighbouring
        // channel would not pass unnoticed.
        binding.SetFloatValue(bound, 10.0f * float(c.channel + 1));
        EXPECT_EQ(10.0f * float(c.channel + 1), renderer.GetBlendShapeWeight(c.channel));
        EXPECT_EQ(10.0f * float(c.channel + 1), binding.GetFloatValue(bound));
        // The stored path names the channel by index, not by name, so it means something only
        // together with the mesh that supplies the order.
        EXPECT_EQ("m_BlendShapeWeights.Array.data[" + std::to_string(c.channel) + "]",
                  binding.CurveAttributeToSerializedPath(bound));
    }

    // Without a mesh nothing binds.
    SkinnedMeshRenderer& empty = NewSkinned(nullptr);
    BoundCurve none;
    EXPECT_EQ(kBindNothing, Bind(kBlendShapes, "blendShape.Smile", false, empty, none));
}

TEST_F(RendererAnimationBindingTest, StoredWeightPathsNameTheChannelsOfTheCurrentMesh)
{
    Mesh& mesh = ThreeChannels();
    SkinnedMeshRenderer& renderer = NewSkinned(&mesh);
    // A renderer that is not skinned has no weights to name, so each path in the table has to give
    // an empty attribute on it, the valid ones included.
    MeshRenderer& plain = WithMaterials({});
    IAnimationBinding& binding = Binding(kBlendShapes);
    // Three channels make 2 the last valid index and 3 the first one past the end.
    const std::pair<const char*, const char*> cases[] = {
        {"m_BlendShapeWeights.Array.data[0]", "blendShape.Smile"},
        {"m_BlendShapeWeights.Array.data[2]", "blendShape.Frown"},
        {"m_BlendShapeWeights.Array.data[3]", ""},
        {"m_BlendShapeWeights.Array.data[9]", ""},
        {"m_BlendShapeWeights.Array.data[-1]", ""},
        {"m_BlendShapeWeights.Array.data[x]", ""},
        {"m_BlendShapeWeights.Array.size", ""},
        {"m_Materials.Array.data[0]", ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.first);
        EXPECT_EQ(c.second, binding.SerializedPropertyPathToCurveAttribute(renderer, c.first));
        EXPECT_EQ("", binding.SerializedPropertyPathToCurveAttribute(plain, c.first));
    }
}

TEST_F(RendererAnimationBindingTest, ACurveBoundBeforeTheMeshLostChannelsReportsTheIndexAndChangesNothing)
{
    Mesh& five = ThreeChannels({"A", "B", "C", "D", "E"});
    SkinnedMeshRenderer& renderer = NewSkinned(&five);
    BoundCurve fifth;
    ASSERT_EQ(kBindFloatValue, Bind(kBlendShapes, "blendShape.E", false, renderer, fifth));
    // The name is resolved once, at bind time. From here on the curve holds the index 4 and no
    // longer knows the channel as "E".
    EXPECT_EQ(4u, fifth.GetCustomValue());

    // The curve is deliberately not bound again, so its index 4 now points past the three channels
    // of the new mesh.
    renderer.SetMesh(&ThreeChannels());
    // Puts a non-zero weight in place, so that the comparison after the refused write can tell
    // untouched weights from cleared ones.
    renderer.SetBlendShapeWeight(2, 1.0f);
    ASSERT_EQ(3u, renderer.GetBlendShapeWeights().size());
    m_Log.Clear();
    Binding(kBlendShapes).SetFloatValue(fifth, 50.0f);
    EXPECT_EQ(1, m_Log.Count("Array index (4) is out of bounds (size=3)"));
    // The extra parentheses keep the commas inside the braces from being taken as separate macro
    // arguments.
    EXPECT_EQ((std::vector<float>{0, 0, 1}), renderer.GetBlendShapeWeights());
    EXPECT_EQ(0.0f, Binding(kBlendShapes).GetFloatValue(fifth));
}

TEST_F(RendererAnimationBindingTest, APipelineIsAComponentWithNothingOfItsOwnToStore)
{
    Pipeline* pipeline = Create<Pipeline>();
    ASSERT_NE(nullptr, pipeline);
    EXPECT_EQ(17, pipeline->GetClassID());
    EXPECT_STREQ("Pipeline", ClassRegistry::ClassIdToName(Pipeline::kClassID));
    EXPECT_TRUE(ClassRegistry::IsDerivedFrom(Pipeline::kClassID, Orvun::Component::kClassID));

    Orvun::Component* component = Create<Orvun::Component>();
    ASSERT_NE(nullptr, component);
    std::vector<std::string> own = DescribeTypeTree(BuildTypeTreeOf(*pipeline));
    std::vector<std::string> base = DescribeTypeTree(BuildTypeTreeOf(*component));
    ASSERT_FALSE(own.empty());
    // The first entry of each description stands for the class itself and would differ, so both
    // are dropped and only the fields below are compared.
    own.erase(own.begin());
    base.erase(base.begin());
    EXPECT_EQ(base, own);

    Orvun::GameObject& holder = NewGameObject("holder");
    Pipeline& added = *static_cast<Pipeline*>(AddComponent(holder, Pipeline::kClassID));
    Pipeline* copy = Create<Pipeline>();
    ASSERT_TRUE(CopyThroughStoredForm(added, *copy));
    // The one thing worth carrying over is the link to the owning game object, and the copy has to
    // name the same holder.
    EXPECT_EQ(&holder, copy->GetGameObject());
}
}  // namespace

// A generic renderer curve binds on every renderer class through the one table of class 25, built
// from whichever renderer was bound first.
TEST_F(RendererAnimationBindingTest, ARendererFieldBindsOnMeshAndSkinnedRenderersThroughOneTable)
{
    // A fresh cache rather than the global one, so no table for the renderer class exists yet and
    // the mesh renderer, first in the loop, is the one it gets built from.
    AnimationBindingCache cache;
    MeshRenderer& mesh = NewMeshRenderer("Mesh", nullptr);
    Orvun::GameObject& skinnedObject = NewGameObject("Skinned", Vector3f(0, 0, 10));
    SkinnedMeshRenderer& skinned =
        *static_cast<SkinnedMeshRenderer*>(AddComponent(skinnedObject, SkinnedMeshRenderer::kClassID));
    GenericBinding generic;
    // Names the shared base class instead of MeshRenderer or SkinnedMeshRenderer, which is what
    // lets one binding serve both.
    generic.classID = ClassID::Renderer;
    generic.path = 1;
    // Generic fields are found by the CRC-32 of their name. 16 is the length of "m_UseLightProbes"
    // without the terminating zero and has to change along with the string.
    generic.attribute = uint32_t(crc32(0, reinterpret_cast<const Bytef*>("m_UseLightProbes"), 16));
    for (Renderer* renderer : {static_cast<Renderer*>(&mesh), static_cast<Renderer*>(&skinned)})
    {
        BoundCurve bound;
        ASSERT_EQ(kBindBoolValue, cache.BindGeneric(generic, *renderer->GetGameObject()->GetTransform(), bound));
        // The binding starts from the transform, so this checks that it finds the renderer on the
        // same game object, and not the one bound in the previous round.
        EXPECT_EQ(renderer, bound.targetObject);
        // A bool field is driven through the float interface, where 1 turns it on.
        SetBoundCurveFloatValue(bound, 1);
        EXPECT_TRUE(renderer->GetUseLightProbes());
    }
    // A new renderer starts with the flag off, which shows that the true values above came from
    // the curve and not from a default.
    EXPECT_FALSE(NewMeshRenderer("Other", nullptr).GetUseLightProbes());
}
