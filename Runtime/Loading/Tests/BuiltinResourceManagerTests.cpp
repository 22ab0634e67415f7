#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "Runtime/Objects/ClassRegistration.h"
#include "Runtime/Objects/Testing/ObjectModelFixture.h"
#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Loading/BuiltinResourceManager.h"
#include "Runtime/Loading/PathNamePersistentManager.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/NamedObject.h"

namespace
{
// Stands for the font class, so that the built-in font can be read.
class TestFont : public NamedObject
{
public:
    static constexpr int kClassID = 128;
    explicit TestFont(MemoryLabel label) : NamedObject(label) {}
    int GetClassID() const override { return kClassID; }
};

constexpr int kFontClassID = 128;
constexpr int kMaterialClassID = 21;
constexpr int kShaderClassID = 48;
constexpr int kTexture2DClassID = 28;

class BuiltinResourceManagerTest : public ObjectModelTest
{
protected:
    void SetUp() override
    {
        ObjectModelTest::SetUp();
        RegisterListedClasses<NamedObject>();
        ClassRegistry::RegisterClass(kFontClassID, NamedObject::kClassID, "Font", sizeof(TestFont),
                                     &ProduceObject<TestFont>, false);
        RegisterCoreClassTable();
        ORVUN_NEW(kMemManager, PathNamePersistentManager, 2);
        m_Manager.BuildTable();
        // The font is in memory; the Material "Arial.ttf" row's ID holds a font as well; the
        // file itself does not exist, so nothing else can be read.
        MakeFont(10102);
        MakeFont(10100);
    }
    void TearDown() override
    {
        DeletePersistentManager();
        ObjectModelTest::TearDown();
    }

    static int BuiltinId(int pathID)
    {
        return GetPersistentManager()->InstanceIdForPathAndPathId(BuiltinResourceManager::kResourceFileName, pathID);
    }
    static Object* MakeFont(int pathID)
    {
        return CreateObjectFromClassId(kFontClassID, BuiltinId(pathID), kMemBaseObject, kCreateObjectDefault);
    }

    BuiltinResourceManager m_Manager;
};
}

TEST_F(BuiltinResourceManagerTest, TableHoldsEveryRowSortedByNameThenClass)
{
    const std::vector<BuiltinResourceEntry>& entries = m_Manager.GetEntries();
    ASSERT_EQ(76u, entries.size());
    EXPECT_TRUE(std::is_sorted(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
        const int order = std::strcmp(a.name, b.name);
        return order < 0 || (order == 0 && a.classID < b.classID);
    }));
    for (const BuiltinResourceEntry& entry : entries)
    {
        SCOPED_TRACE(entry.name);
        EXPECT_NE(-1, entry.classID);
        EXPECT_EQ(BuiltinId(entry.pathID), entry.instanceID);
    }
    // The skin images run from 11001 in their listed order.
    const auto last = std::find_if(entries.begin(), entries.end(),
                                   [](const auto& e) { return std::strcmp(e.name, "GameSkin/textfield hover.png") == 0; });
    ASSERT_NE(entries.end(), last);
    EXPECT_EQ(11026, last->pathID);
    // The authorization dialog's six images follow them.
    const auto dialog = std::find_if(entries.begin(), entries.end(),
                                     [](const auto& e) { return std::strcmp(e.name, "UserAuthorization/window.png") == 0; });
    ASSERT_NE(entries.end(), dialog);
    EXPECT_EQ(11032, dialog->pathID);
    // "Font.mat" is the font's material under its second name.
    const auto fontMaterial = std::find_if(entries.begin(), entries.end(),
                                           [](const auto& e) { return std::strcmp(e.name, "Font.mat") == 0; });
    ASSERT_NE(entries.end(), fontMaterial);
    EXPECT_EQ(kMaterialClassID, fontMaterial->classID);
    EXPECT_EQ(BuiltinId(10100), fontMaterial->instanceID);
}

TEST_F(BuiltinResourceManagerTest, LookupsFindTheExactNameAndClass)
{
    LogCapture log;
    Object* font = m_Manager.GetResource(kFontClassID, "Arial.ttf");
    ASSERT_NE(nullptr, font);
    EXPECT_EQ(BuiltinId(10102), font->GetInstanceID());
    EXPECT_EQ(kFontClassID, font->GetClassID());
    // Later lookups resolve the same object.
    EXPECT_EQ(font, m_Manager.GetResource(kFontClassID, "Arial.ttf"));
    // The name exists only as material, font and texture; the case must match too.
    EXPECT_EQ(nullptr, m_Manager.GetResource(kShaderClassID, "Arial.ttf"));
    EXPECT_EQ(nullptr, m_Manager.GetResource(kFontClassID, "arial.ttf"));
    EXPECT_EQ(nullptr, m_Manager.GetResource(kFontClassID, "Missing.ttf"));
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(BuiltinResourceManagerTest, ARowWhoseObjectCannotBeLoadedOrIsAnotherClassIsReported)
{
    LogCapture log;
    // Asked again, as a feature does every frame, each row is reported once.
    for (int frame = 0; frame < 3; ++frame)
    {
        EXPECT_EQ(nullptr, m_Manager.GetResource(kTexture2DClassID, "Arial.ttf"));
        EXPECT_EQ(nullptr, m_Manager.GetResource(kMaterialClassID, "Arial.ttf"));
        EXPECT_EQ(nullptr, m_Manager.GetResource(kShaderClassID, "Font.shader"));
    }
    const std::string where = " to the built-in resources (Content/README.md, \"The built-in resources\").";
    const std::string lost = " could not be loaded from the resource file! Add a ";
    EXPECT_EQ(1, log.Count("The resource Arial.ttf" + lost + "Texture2D at path ID 10103" + where));
    EXPECT_EQ(1, log.Count("The resource Arial.ttf" + lost + "Material at path ID 10100" + where));
    EXPECT_EQ(1, log.Count("The resource Font.shader" + lost + "Shader at path ID 10101" + where));
    EXPECT_EQ(3u, log.Entries().size());
}
