#pragma once
// The one text layout engine: a string, a font and layout settings become a mesh of glyph quads
// (four vertices per character, y growing downward, lines aligned around x = 0), the text's
// bounds and the cursor position of every character. Layouts are cached: an equal request
// answers the same generator, and the player loop frees those idle for more than 5 frames.
// Callers ask again every frame and never keep a generator. Main thread only.

#include <memory>
#include <vector>

#include "Runtime/Core/Math/ColorRGBABytes.h"
#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Text/WideText.h"

class Font;
class Mesh;
class VertexChannelBindings;

class TextLayoutGenerator
{
public:
    // 4 × (count + 1) vertices stay below 65536.
    static constexpr int kMaxCharacters = 16382;
    static constexpr int kMaxMaterials = 8;

    struct Settings
    {
        int fontInstanceID = 0; // 0: the built-in "Arial.ttf"
        int anchor = 0;
        int alignment = 0;
        float wrapWidth = 0.0f;
        float tabSize = 0.0f;
        float lineSpacing = 1.0f;
        bool richText = false;
        bool pixelCorrect = false;
        ColorRGBABytes color{255, 255, 255, 255};
        int fontSize = 0;
        int fontStyle = 0;
    };

    ~TextLayoutGenerator();

    static TextLayoutGenerator& Get(const WideText& text, const Settings& settings);
    static void ReleaseIdle(int idleFrames);
    static void ReleaseAll();
    static size_t GetCacheSize();

    Font* GetFont() const;
    Vector2f GetAnchorOffset(const Rectf& rect) const;
    Vector2f GetCursorPosition(const Rectf& rect, int index) const;
    int GetCursorIndexAtPosition(const Rectf& rect, const Vector2f& point) const;
    // Sub-mesh 0 with the vertex channels the caller's pass bound, under the device's current
    // matrices; the layout counts as used this frame.
    void Draw(const VertexChannelBindings& channels);

    const Rectf& GetRect() const { return m_Rect; }
    // Null only when the mesh class is not there.
    Mesh* GetMesh() const;
    const std::vector<Vector2f>& GetCursorPositions() const { return m_CursorPositions; }
    const Settings& GetSettings() const { return m_Settings; }
    int GetMaterialCount() const { return m_MaterialCount; }

private:
    struct State;

    TextLayoutGenerator(const WideText& text, const Settings& settings);
    bool Matches(const WideText& text, const Settings& settings) const;
    void MarkUsed();
    void Generate();

    Settings m_Settings;
    WideText m_Text;
    Rectf m_Rect;
    int m_MeshID = 0; // by instance ID, as a text mesh holds its own
    std::vector<Vector2f> m_CursorPositions;
    int m_MaterialCount = 1;
    int m_LastUsedFrame = 0;
};
