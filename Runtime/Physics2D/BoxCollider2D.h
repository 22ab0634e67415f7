#pragma once
// An oriented box: size (each side at least 0.0001) and centre in the collider's space, scaled by
// the lossy world scale.

#include "Runtime/Physics2D/Collider2D.h"

class BoxCollider2D : public Collider2D
{
public:
    typedef Collider2D Super;
    static constexpr int kClassID = ClassID::BoxCollider2D;
    static constexpr float kMinimumSize = 0.0001f;

    explicit BoxCollider2D(MemoryLabel label) : Super(label) {}

    int GetClassID() const override { return kClassID; }
    void CheckConsistency() override;
    void ResetDefaults() override;
    // Fitted to the object's local bounds when it has any.
    void Reset() override;
    DECLARE_OBJECT_SERIALIZE(BoxCollider2D)

    const Vector2f& GetSize() const { return m_Size; }
    // A size that is not finite takes (1, 1).
    void SetSize(const Vector2f& size);
    const Vector2f& GetCenter() const { return m_Center; }
    // A centre that is not finite is refused with an error.
    void SetCenter(const Vector2f& center);

protected:
    void BuildShapes(b2Body& body, const Matrix4x4f& matrix, const Vector3f& scale) override;

private:
    Vector2f m_Size{1.0f, 1.0f};
    Vector2f m_Center;
};
