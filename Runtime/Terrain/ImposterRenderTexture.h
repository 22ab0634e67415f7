#pragma once
// The picture atlas tree billboards are textured from: one render texture 256 texels high with a
// strip per prepared tree prototype, and a hidden orthographic camera that draws each prototype's
// billboard materials into its strip as seen from the current camera's orientation. The atlas is
// drawn again only when the camera's pitch or yaw moved by 0.1 degree or more, or after its
// surfaces were lost. Without render textures it is inert. Main thread only, inside culling.

#include <vector>

#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Shaders/ShaderLab/FastPropertyName.h"

class Camera;
class RenderTexture;
class TreeDatabase;
struct PreparedTreePrototype;

class ImposterRenderTexture
{
public:
    static constexpr int kAtlasHeight = 256;
    static constexpr int kMaxAtlasWidth = 2048;

    explicit ImposterRenderTexture(const TreeDatabase& database);
    ~ImposterRenderTexture();
    ImposterRenderTexture(const ImposterRenderTexture&) = delete;
    ImposterRenderTexture& operator=(const ImposterRenderTexture&) = delete;

    void UpdateImposters(const Camera& camera);
    // From the last pitch: (1 - cos pitch, a smooth step from 40 to 90 degrees, at least 0.1).
    void GetBillboardAngleFactors(float& first, float& second) const;

    bool GetRenderTexturesUsable() const { return m_RenderTexturesUsable; }
    RenderTexture* GetTexture() const;
    Camera* GetCamera() const;
    const std::vector<Rectf>& GetAreas() const { return m_Areas; }
    // The imposter camera's camera-to-world matrix: right, up and front in its first columns.
    const Matrix4x4f& GetCameraMatrix() const { return m_CameraMatrix; }

private:
    void RenderImposter(Camera& own, const Rectf& area, const PreparedTreePrototype& prototype);

    const TreeDatabase& m_Database;
    std::vector<Rectf> m_Areas;
    // Live objects an unload of everything may delete first: held by reference, never by address.
    PPtr<Camera> m_Camera;
    PPtr<RenderTexture> m_Texture;
    bool m_RenderTexturesUsable = false;
    float m_LastPitch;
    float m_LastYaw;
    Matrix4x4f m_CameraMatrix;
    // Interned once per atlas rather than on every redraw.
    const FastPropertyName m_ColorName{"_Color"}, m_HalfOverCutoffName{"_HalfOverCutoff"},
        m_BendName{"_TerrainEngineBendTree"};
};

// The atlas width for the prototypes' billboard aspects: the power of two nearest the strips'
// total (the larger on a tie), at most the maximum width.
int ImposterAtlasWidth(const std::vector<float>& aspects);
