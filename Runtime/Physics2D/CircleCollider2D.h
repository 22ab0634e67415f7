#pragma once
// A circle: radius (0.0001..1000000) scaled by the larger of the lossy world scale's x and y, and a
// centre in the collider's space.

#include "Runtime/Physics2D/Collider2D.h"

class CircleCollider2D : public Collider2D
{
public:
    typedef Collider2D Super;
    static constexpr int kClassID = ClassID::CircleCollider2D;
    static constexpr float kMinimumRadius = 0.0001f;
    static constexpr float kMaximumRadius = 1000000.0f;

    explicit CircleCollider2D(MemoryLabel label) : Super(label) {}

    int GetClassID() const override { return kClassID; }
    void CheckConsistency() override;
    void ResetDefaults() override;
    // Fitted to the object's local bounds when it has any.
    void Reset() override;
    DECLARE_OBJECT_SERIALIZE(CircleCollider2D)

    float GetRadius() const { return m_Radius; }
    // A NaN takes the default 0.5.
    void SetRadius(float radius);
    const Vector2f& GetCenter() const { return m_Center; }
    // A centre that is not finite is refused with an error.
    void SetCenter(const Vector2f& center);

protected:
    void BuildShapes(b2Body& body, const Matrix4x4f& matrix, const Vector3f& scale) override;

private:
    float m_Radius = 0.5f;
    Vector2f m_Center;
};
