#pragma once
// A camera's own skybox material, drawn instead of the render settings' one while the component is
// enabled and has one; and the drawing of a skybox material as a cube around the camera.

#include "Runtime/Objects/Behaviour.h"
#include "Runtime/Objects/PPtr.h"

class Camera;
namespace Orvun
{
class Material;
}

class Skybox : public Behaviour
{
public:
    typedef Behaviour Super;
    static constexpr int kClassID = ClassID::Skybox;

    explicit Skybox(MemoryLabel label) : Super(label) {}

    int GetClassID() const override { return kClassID; }
    DECLARE_OBJECT_SERIALIZE(Skybox)

    Orvun::Material* GetMaterial() const;
    void SetMaterial(Orvun::Material* material);

private:
    PPtr<Orvun::Material> m_CustomSkybox;
};

// Six passes draw face i (+Z, -Z, +X, -X, +Y, -Y) with pass i; any other count draws the whole cube
// once per pass with the direction as every unit's texture coordinate. Nothing for a null material.
void DrawSkybox(Orvun::Material* material, const Camera& camera);

// Fills the render loop's skybox step.
void ConnectSkybox();
