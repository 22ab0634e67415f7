#include <gtest/gtest.h>
#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/CursorState.h"
#include "Runtime/Objects/GameObjectUtility.h"

// The managed Cursor members, called as scripts call them (the script runtime is the binary's, see
// ScriptMessageQueueTests), over the engine's cursor state.
namespace
{
struct Hotspot
{
    float x, y;
};

class CursorBindingTest : public testing::Test
{
protected:
    void SetUp() override { DestroyCursorState(); }
    void TearDown() override
    {
        for (Texture2D* texture : m_Textures)
            Orvun::DestroyObjectWithChecks(texture);
        DestroyCursorState();
    }

    Texture2D* MakeTexture()
    {
        m_Textures.push_back(static_cast<Texture2D*>(
            CreateObjectFromClassId(Texture2D::kClassID, 0, kMemTexture, kCreateObjectDefault)));
        return m_Textures.back();
    }

    // Cursor.SetCursor (texture, hotspot, mode), or the form without a hotspot when there is none.
    static void SetCursor(Texture2D* texture, const Hotspot* hotspot, int mode = 1)
    {
        MonoClass* cursor = GetMonoManager().FindClass("OrvunEngine", "Cursor");
        ASSERT_NE(nullptr, cursor);
        MonoObject* wrapper = texture ? NativeObjectToManaged(texture) : nullptr;
        Hotspot copy = hotspot ? *hotspot : Hotspot{};
        void* withHotspot[] = {wrapper, &copy, &mode};
        void* withoutHotspot[] = {wrapper, &mode};
        MonoMethod* method = mono_class_get_method_from_name(cursor, "SetCursor", hotspot ? 3 : 2);
        ASSERT_NE(nullptr, method);
        MonoObject* exception = nullptr;
        mono_runtime_invoke(method, nullptr, hotspot ? withHotspot : withoutHotspot, &exception);
        EXPECT_EQ(nullptr, exception);
    }

    std::vector<Texture2D*> m_Textures;
};
}  // namespace

TEST_F(CursorBindingTest, ANullTextureIsTakenAndReturnsToTheDefault)
{
    SetCursor(nullptr, nullptr);
    EXPECT_EQ(0, GetCursorState().GetCurrent().textureID);
    EXPECT_EQ(0.0f, GetCursorState().GetCurrent().hotspotX);

    Texture2D* fallback = MakeTexture();
    GetCursorState().SetDefaultCursor(fallback->GetInstanceID(), 2.0f, 3.0f);
    const Hotspot hotspot{4.0f, 4.0f};
    SetCursor(MakeTexture(), &hotspot);
    EXPECT_NE(fallback->GetInstanceID(), GetCursorState().GetCurrent().textureID);
    SetCursor(nullptr, &hotspot, 0);
    EXPECT_EQ(fallback->GetInstanceID(), GetCursorState().GetCurrent().textureID);
    EXPECT_EQ(2.0f, GetCursorState().GetCurrent().hotspotX);
    EXPECT_EQ(3.0f, GetCursorState().GetCurrent().hotspotY);
}

TEST_F(CursorBindingTest, ATextureBecomesCurrentWithItsHotspotAndANearOneReusesTheEntry)
{
    Texture2D* texture = MakeTexture();
    const Hotspot first{1.0f, 2.0f};
    SetCursor(texture, &first);
    const CursorInfo& current = GetCursorState().GetCurrent();
    EXPECT_EQ(texture->GetInstanceID(), current.textureID);
    EXPECT_EQ(1.0f, current.hotspotX);
    EXPECT_EQ(2.0f, current.hotspotY);

    const Hotspot near{1.0000001f, 2.0f};
    SetCursor(texture, &near);
    ASSERT_EQ(1u, GetCursorState().GetCursorsByTexture().size());
    EXPECT_EQ(1.0f, GetCursorState().GetCursorsByTexture().begin()->second.hotspotX);
    EXPECT_EQ(1.0f, GetCursorState().GetCurrent().hotspotX);

    SetCursor(texture, nullptr);
    ASSERT_EQ(1u, GetCursorState().GetCursorsByTexture().size());
    EXPECT_EQ(0.0f, GetCursorState().GetCurrent().hotspotX) << "the short form's hotspot is (0, 0)";
    EXPECT_EQ(texture->GetTextureID(), GetCursorState().GetCursorsByTexture().begin()->first);
}

TEST_F(CursorBindingTest, ADestroyedTextureCountsAsNone)
{
    Texture2D* texture = MakeTexture();
    MonoObject* wrapper = NativeObjectToManaged(texture);
    uint32_t handle = mono_gchandle_new(wrapper, false);
    m_Textures.clear();
    Orvun::DestroyObjectWithChecks(texture);

    MonoClass* cursor = GetMonoManager().FindClass("OrvunEngine", "Cursor");
    MonoMethod* method = mono_class_get_method_from_name(cursor, "SetCursor", 2);
    int mode = 0;
    void* arguments[] = {mono_gchandle_get_target(handle), &mode};
    MonoObject* exception = nullptr;
    mono_runtime_invoke(method, nullptr, arguments, &exception);
    mono_gchandle_free(handle);
    EXPECT_EQ(nullptr, exception);
    EXPECT_EQ(0, GetCursorState().GetCurrent().textureID);
    EXPECT_TRUE(GetCursorState().GetCursorsByTexture().empty());
}
