#pragma once
// A box of the scene for which visibility was baked into the occlusion data. At run time it only
// carries its stored values.

#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Objects/Component.h"

class OcclusionArea : public Orvun::Component
{
public:
    typedef Orvun::Component Super;
    static constexpr int kClassID = ClassID::OcclusionArea;

    // A new area has an empty box until it is reset.
    explicit OcclusionArea(MemoryLabel label) : Super(label) {}

    int GetClassID() const override { return kClassID; }
    void ResetDefaults() override;
    DECLARE_OBJECT_SERIALIZE(OcclusionArea)


    const Vector3f& GetCenter() const { return m_Center; }
    void SetCenter(const Vector3f& center) { m_Center = center; }
    const Vector3f& GetSize() const { return m_Size; }
    void SetSize(const Vector3f& size) { m_Size = size; }
    bool GetIsViewVolume() const { return m_IsViewVolume; }

private:
    Vector3f m_Size = Vector3f::zero;
    Vector3f m_Center = Vector3f::zero;
    bool m_IsViewVolume = true;
};
