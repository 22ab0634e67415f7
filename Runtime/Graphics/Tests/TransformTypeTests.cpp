// The drawing code hands a transform's type bits to the device unchanged, so the two enums must
// agree and both headers must live in one translation unit.
#include <gtest/gtest.h>

#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Graphics/GfxDeviceTypes.h"
#include "Runtime/Graphics/Testing/RecordingGfxDevice.h"
#include "Runtime/Objects/Testing/SceneFixture.h"
#include "Runtime/Objects/Transform.h"

// The casts let values of two separate enum types be compared. A difference stops the build,
// before a test could run.
static_assert(int(kNoScaleTransform) == int(kTransformNoScale), "unscaled bits differ");
static_assert(int(kUniformScaleTransform) == int(kTransformUniformScale), "uniform-scale bits differ");
static_assert(int(kNonUniformScaleTransform) == int(kTransformNonUniformScale), "non-uniform bits differ");
static_assert(int(kOddNegativeScaleTransform) == int(kTransformOddNegativeScale), "mirror bits differ");

namespace
{
class TransformTypeTest : public SceneTest
{
protected:
    RecordingGfxDevice device;
};

TEST_F(TransformTypeTest, WorldTypeSetsTheDeviceNormalModeAndFlip)
{
    struct Case
    {
        Vector3f scale;
        NormalizationMode mode;
        bool flip;
    };
    // An equal scale on all axes needs only rescaled normals, an unequal one full normalization. A
    // single negative axis mirrors the object and reverses its winding, hence the flip.
    const Case cases[] = {
        {Vector3f(1, 1, 1), kNormalizationDisabled, false},
        {Vector3f(2, 2, 2), kNormalizationScale, false},
        {Vector3f(1, 3, 1), kNormalizationFull, false},
        {Vector3f(1, -1, 1), kNormalizationFull, true},
    };
    Transform* transform = NewGameObject("Scaled")->GetTransform();
    for (const Case& c : cases)
    {
        // The y scale differs in all four cases (1, 2, 3, -1), so it is enough to name the failing
        // one.
        SCOPED_TRACE(testing::Message() << c.scale.y);
        transform->SetLocalScale(c.scale);
        Matrix4x4f matrix;
        // The inner call fills the matrix and returns the type bits, which go straight to the
        // device.
        device.SetWorldMatrixAndType(matrix, transform->CalculateLocalToWorldMatrix(matrix));
        EXPECT_EQ(c.mode, device.GetNormalizationMode());
        EXPECT_EQ(c.flip, device.GetBackfaceFlip());
    }
}
} // namespace
