#pragma once
// Text in the 3D scene: the text is laid out by the layout generator, copied into a mesh of the
// component's own scaled into world units (y up), and handed to the game object's MeshRenderer,
// which draws it with the font's material when it has no material of its own. Every effective
// property change rebuilds the mesh at once; a dynamic font's texture rebuild rebuilds every live
// text mesh. Main thread only.

#include <string>

#include "Runtime/Core/Math/ColorRGBABytes.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Text/Font.h"

class Mesh;
class MeshRenderer;
namespace Orvun
{
class Material;
}

class TextMesh : public Orvun::Component
{
public:
    typedef Orvun::Component Super;
    static constexpr int kClassID = ClassID::TextMesh;

    explicit TextMesh(MemoryLabel label);
    ~TextMesh() override;

    int GetClassID() const override { return kClassID; }
    void ResetDefaults() override;
    void OnLoaded(int mode) override;
    DECLARE_OBJECT_SERIALIZE(TextMesh)
    static void InitializeClass();

    // Every text mesh that has been loaded or created and not destroyed.
    static void RebuildAll();

    Mesh& GetOrCreateMesh();
    Mesh* GetMesh() const;
    Font* GetEffectiveFont() const;
    void RebuildMesh();
    void AssignMeshToRenderer();

    void SetText(const std::string& text);
    void SetFont(PPtr<Font> font);
    void SetFontSize(int size);
    void SetFontStyle(int style);
    void SetAlignment(int alignment);
    void SetOffsetZ(float offset);
    void SetAnchor(int anchor);
    void SetCharacterSize(float size);
    void SetLineSpacing(float spacing);
    void SetTabSize(float size);
    void SetRichText(bool richText);
    void SetColor(const ColorRGBABytes& color);

    const std::string& GetText() const { return m_Text; }
    PPtr<Font> GetFont() const { return m_Font; }
    int GetFontSize() const { return m_FontSize; }
    int GetFontStyle() const { return m_FontStyle; }
    int GetAlignment() const { return m_Alignment; }
    float GetOffsetZ() const { return m_OffsetZ; }
    int GetAnchor() const { return m_Anchor; }
    float GetCharacterSize() const { return m_CharacterSize; }
    float GetLineSpacing() const { return m_LineSpacing; }
    float GetTabSize() const { return m_TabSize; }
    bool GetRichText() const { return m_RichText; }
    ColorRGBABytes GetColor() const { return m_Color; }
    // How many times the mesh was built, so that callers can tell a rebuild from none.
    int GetRebuildCount() const { return m_RebuildCount; }

private:
    void AssignMaterialToRenderer(MeshRenderer& renderer);
    // The effective font's material; for a font without one, the built-in "Font.mat" made this
    // text mesh's own over the font's texture. Null when neither exists.
    Orvun::Material* GetFontMaterial();
    void DestroyOwnMaterialUnless(const Orvun::Material* kept);

    template <class T>
    void SetAndRebuild(T& field, const T& value)
    {
        if (field == value)
            return;
        field = value;
        RebuildMesh();
    }

    std::string m_Text;
    PPtr<Font> m_Font;
    float m_OffsetZ = 0.0f;
    SInt16 m_Alignment = 0;
    SInt16 m_Anchor = 0;
    float m_CharacterSize = 1.0f;
    float m_LineSpacing = 1.0f;
    float m_TabSize = 4.0f;
    int m_FontSize = 0;
    int m_FontStyle = 0;
    ColorRGBABytes m_Color{255, 255, 255, 255};
    bool m_RichText = true;
    // Runtime: made on first need. Held by instance ID: when every object goes at once (shut-down),
    // the mesh may be gone before its text mesh.
    int m_MeshID = 0;
    // Runtime: the material this text mesh gave its renderer, which follows the font; a material
    // set by content or scripts is kept.
    int m_RendererMaterialID = 0;
    // Runtime: the copy of the built-in material made for this text mesh. Known by its own ID: while
    // the text mesh is destroyed its instance ID is already gone, so the copy's owner cannot tell.
    int m_OwnMaterialID = 0;
    bool m_Live = false;    // runtime: in the list RebuildAll walks
    int m_RebuildCount = 0; // runtime
};
