/*
 * Keeps a game object's MeshRenderer showing the current text. RebuildMesh gets a layout from the
 * shared cache, copies it transformed into a mesh this component owns, and passes that mesh and a
 * font material to the renderer. Loaded text meshes sit in a list so that RebuildAll can refresh
 * them. The mesh and the material copy are held by instance ID and looked up when needed, because
 * scripts run during a layout can destroy objects, this one included.
 */
#include "Runtime/Text/TextMesh.h"

#include <algorithm>
#include <vector>

#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Loading/BuiltinResourceManager.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/MessageRegistry.h"
#include "Runtime/Objects/Messages.h"
#include "Runtime/Objects/ObjectSerialize.h"
#include "Runtime/Rendering/MeshRenderer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Text/TextLayoutGenerator.h"
#include "Runtime/Text/WideText.h"

namespace
{
constexpr int kTextMeshHideFlags = 13;

std::vector<TextMesh*>& LiveTextMeshes()
{
    static std::vector<TextMesh*> meshes;
    return meshes;
}

// Lets a renderer added after the text mesh receive the mesh and material without waiting for a
// rebuild.
void OnDidAddComponent(Object* receiver, int, MessageData&)
{
    static_cast<TextMesh*>(receiver)->AssignMeshToRenderer();
}
} // namespace

IMPLEMENT_OBJECT_SERIALIZE(TextMesh)

TextMesh::TextMesh(MemoryLabel label) : Super(label)
{
}

TextMesh::~TextMesh()
{
    // Objects that were not loaded are not in the list.
    if (m_Live)
    {
        std::vector<TextMesh*>& live = LiveTextMeshes();
        live.erase(std::remove(live.begin(), live.end(), this), live.end());
    }
    DestroyAndDeleteObject(GetMesh());
    DestroyOwnMaterialUnless(nullptr);
}

// Called with the material the renderer now shows, or with null to drop the copy in any case. When
// the font supplies a material of its own, the earlier copy is destroyed here.
void TextMesh::DestroyOwnMaterialUnless(const Orvun::Material* kept)
{
    // Only the material made for this text mesh is its to destroy.
    Orvun::Material* material = CheckedObjectCast<Orvun::Material>(Object::IDToPointer(m_OwnMaterialID));
    if (material == kept)
        return;
    DestroyAndDeleteObject(material);
    m_OwnMaterialID = 0;
}

Mesh* TextMesh::GetMesh() const
{
    return CheckedObjectCast<Mesh>(Object::IDToPointer(m_MeshID));
}

void TextMesh::ResetDefaults()
{
    Super::ResetDefaults();
    m_OffsetZ = 0.0f;
    m_Alignment = 0;
    m_Anchor = 0;
    m_CharacterSize = 1.0f;
    m_LineSpacing = 1.0f;
    m_TabSize = 4.0f;
}

template <class TransferFunction>
void TextMesh::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    TRANSFER(m_Text);
    TRANSFER(m_OffsetZ);
    TRANSFER(m_CharacterSize);
    TRANSFER(m_LineSpacing);
    TRANSFER(m_Anchor);
    TRANSFER(m_Alignment);
    TRANSFER(m_TabSize);
    TRANSFER(m_FontSize);
    TRANSFER(m_FontStyle);
    TRANSFER(m_RichText);
    // Pads after the bool, so the font reference that follows starts aligned. The calls above and
    // below set the order of the fields in the stream.
    transfer.Align();
    TRANSFER(m_Font);
    TRANSFER(m_Color);
    // The mesh is generated from these.
}

void TextMesh::InitializeClass()
{
    // Programs without game object messages (the content tools) have no registry.
    if (GetMessageRegistry())
        RegisterMessageCallback(kClassID, kOnDidAddComponentMessage, &OnDidAddComponent, Orvun::Component::kClassID);
}

void TextMesh::RebuildAll()
{
    // A copy: a rebuild may create or destroy text meshes.
    const std::vector<TextMesh*> live = LiveTextMeshes();
    for (TextMesh* textMesh : live)
    {
        const std::vector<TextMesh*>& current = LiveTextMeshes();
        // The search compares addresses without following them, so a destroyed text mesh in the
        // copy is skipped. Those created during the loop are not visited.
        if (std::find(current.begin(), current.end(), textMesh) != current.end())
            textMesh->RebuildMesh();
    }
}

void TextMesh::OnLoaded(int mode)
{
    Super::OnLoaded(mode);
    // Loading can run again on the same object; the flag keeps it from entering the list twice.
    if (!m_Live)
    {
        LiveTextMeshes().push_back(this);
        m_Live = true;
    }
    Orvun::GameObject* gameObject = GetGameObject();
    if (gameObject && gameObject->IsActive())
    {
        AssignMeshToRenderer();
        RebuildMesh();
    }
}

// Makes a new mesh if the old one is gone, so its address can differ between calls and should not
// be kept across a layout.
Mesh& TextMesh::GetOrCreateMesh()
{
    if (Mesh* mesh = GetMesh())
        return *mesh;
    Mesh* mesh = static_cast<Mesh*>(CreateObjectFromClassId(ClassID::Mesh, 0, kMemFont, kCreateObjectDefault));
    mesh->ResetDefaults();
    mesh->OnLoaded(kLoadModeCreatedByCode);
    mesh->SetHideFlags(kTextMeshHideFlags);
    m_MeshID = mesh->GetInstanceID();
    return *mesh;
}

Font* TextMesh::GetEffectiveFont() const
{
    if (Font* font = m_Font)
        return font;
    return GetBuiltinFont();
}

// Leaves wrapWidth at 0 and pixelCorrect off, so lines break just at line breaks and nothing is
// rounded before the scaling below.
void TextMesh::RebuildMesh()
{
    GetOrCreateMesh();
    ++m_RebuildCount;
    Font* font = GetEffectiveFont();
    TextLayoutGenerator::Settings settings;
    settings.fontInstanceID = font ? font->GetInstanceID() : 0;
    settings.anchor = m_Anchor;
    settings.alignment = m_Alignment;
    settings.tabSize = m_TabSize;
    settings.lineSpacing = m_LineSpacing;
    settings.richText = m_RichText;
    settings.color = m_Color;
    settings.fontSize = m_FontSize;
    settings.fontStyle = m_FontStyle;
    // Copied to a local because the check after the layout cannot read members of an object that
    // may be gone.
    const int instanceID = GetInstanceID();
    TextLayoutGenerator& generator = TextLayoutGenerator::Get(Utf8ToWide(m_Text), settings);
    // The layout may have rebuilt the font's texture, and a script told of it may have destroyed
    // this text mesh or the font.
    if (Object::IDToPointer(instanceID) != this)
        return;
    // Fetched again, since the pointers from before the layout may be stale.
    font = GetEffectiveFont();
    Mesh& mesh = GetOrCreateMesh();

    const float w = generator.GetRect().width, h = generator.GetRect().height;
    // The unusual rectangle turns anchor offsets into shifts about the object's origin: the
    // columns give x = 0, -w/2 or -w, the rows y = 0, h/2 or h. For a centred text 40 wide and 20
    // high with anchor 4, x is -20 + 20 after the correction below and y is 10, so at scale 1 it
    // spans -20 to 20 and 10 to -10.
    Vector2f origin = generator.GetAnchorOffset(Rectf(0.0f, 0.0f, -w, 2.0f * h));
    // Undoes the generator's centring of lines around x = 0.
    if (generator.GetSettings().alignment == kCenter)
        origin.x += w / 2.0f;
    else if (generator.GetSettings().alignment == kRight)
        origin.x += w;
    const float k = m_CharacterSize * (font ? font->GetPixelScale() : 1.0f);
    Matrix4x4f matrix;
    matrix.SetIdentity();
    matrix.Get(0, 0) = k;
    // Negative because the layout grows downwards and the scene's y axis points up.
    matrix.Get(1, 1) = -k;
    matrix.Get(2, 2) = k;
    matrix.Get(0, 3) = k * origin.x;
    matrix.Get(1, 3) = k * origin.y;
    // The depth offset is not multiplied by the character size, unlike the other two.
    matrix.Get(2, 3) = m_OffsetZ;
    if (Mesh* source = generator.GetMesh())
    {
        mesh.CopyTransformed(*source, matrix);
        AABB bounds;
        TransformAABB(source->GetBounds(), matrix, bounds);
        mesh.SetBounds(bounds);
    }
    AssignMeshToRenderer();
}

// Does nothing for an inactive object or one without a renderer; loading or the component message
// brings it back here later.
void TextMesh::AssignMeshToRenderer()
{
    Orvun::GameObject* gameObject = GetGameObject();
    if (!gameObject || !gameObject->IsActive())
        return;
    MeshRenderer* renderer = static_cast<MeshRenderer*>(gameObject->GetComponentExactType(ClassID::MeshRenderer));
    if (!renderer)
        return;
    renderer->SetSharedMesh(MeshReference(GetOrCreateMesh().GetInstanceID()));
    AssignMaterialToRenderer(*renderer);
}

// Replaces the material in an empty slot, one this text mesh gave earlier, or a copy owned by
// another living text mesh. Any other was chosen by someone else and stays: if this text mesh gave
// material 50 and the slot now holds an unrelated 70, it returns early.
void TextMesh::AssignMaterialToRenderer(MeshRenderer& renderer)
{
    Object* current = renderer.MaterialCount() == 0 ? nullptr : renderer.MaterialAt(0).Resolve();
    // A copy made for another text mesh (this game object was copied from that one's) shows that
    // text mesh's font and goes with it: it is replaced like one this text mesh gave.
    const Orvun::Material* copy = dynamic_cast<Orvun::Material*>(current);
    const int owner = copy ? copy->GetOwnerInstanceID() : 0;
    const bool othersCopy = owner != 0 && owner != GetInstanceID() &&
                            CheckedObjectCast<TextMesh>(Object::IDToPointer(owner)) != nullptr;
    if (current && !othersCopy && current->GetInstanceID() != m_RendererMaterialID)
        return;
    Orvun::Material* material = GetFontMaterial();
    if (renderer.MaterialCount() == 0)
        renderer.SetMaterialCount(1);
    renderer.SetMaterial(PPtr<Orvun::Material>(material), 0);
    // Follows SetMaterial, so the renderer has let go of the old copy before it is destroyed.
    DestroyOwnMaterialUnless(material);
    m_RendererMaterialID = material ? material->GetInstanceID() : 0;
}

// Prefers the font's own material. Otherwise it uses a private copy of the built-in one, since
// setting a texture on the shared material would change every text that uses it.
Orvun::Material* TextMesh::GetFontMaterial()
{
    Font* font = GetEffectiveFont();
    if (!font)
        return nullptr;
    if (Orvun::Material* own = PPtr<Orvun::Material>(font->GetDefaultMaterialInstanceID()).Get())
        return own;
    Orvun::Material* material = CheckedObjectCast<Orvun::Material>(Object::IDToPointer(m_OwnMaterialID));
    if (!material)
    {
        Orvun::Material* builtin =
            static_cast<Orvun::Material*>(GetBuiltinResourceManager().GetResource(ClassID::Material, "Font.mat"));
        material = builtin ? Orvun::Material::GetInstantiatedMaterial(builtin, this, true) : nullptr;
        m_OwnMaterialID = material ? material->GetInstanceID() : 0;
    }
    if (material)
        material->SetTexture(FastPropertyName("_MainTex"), font->GetTexture().Get());
    return material;
}

void TextMesh::SetText(const std::string& text)
{
    SetAndRebuild(m_Text, text);
}

void TextMesh::SetFont(PPtr<Font> font)
{
    SetAndRebuild(m_Font, font);
}

void TextMesh::SetFontSize(int size)
{
    SetAndRebuild(m_FontSize, size);
}

void TextMesh::SetFontStyle(int style)
{
    SetAndRebuild(m_FontStyle, style);
}

void TextMesh::SetAlignment(int alignment)
{
    // The member is 16 bits wide, so a value beyond that range does not survive the cast.
    SetAndRebuild(m_Alignment, SInt16(alignment));
}

void TextMesh::SetOffsetZ(float offset)
{
    SetAndRebuild(m_OffsetZ, offset);
}

void TextMesh::SetAnchor(int anchor)
{
    SetAndRebuild(m_Anchor, SInt16(anchor));
}

void TextMesh::SetCharacterSize(float size)
{
    SetAndRebuild(m_CharacterSize, size);
}

void TextMesh::SetLineSpacing(float spacing)
{
    SetAndRebuild(m_LineSpacing, spacing);
}

void TextMesh::SetTabSize(float size)
{
    SetAndRebuild(m_TabSize, size);
}

void TextMesh::SetRichText(bool richText)
{
    SetAndRebuild(m_RichText, richText);
}

void TextMesh::SetColor(const ColorRGBABytes& color)
{
    // An equal colour skips the rebuild, which would otherwise request a layout and copy the mesh
    // again.
    if (color.r == m_Color.r && color.g == m_Color.g && color.b == m_Color.b && color.a == m_Color.a)
        return;
    m_Color = color;
    RebuildMesh();
}
