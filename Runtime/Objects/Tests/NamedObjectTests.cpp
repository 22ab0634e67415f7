/*
 * Registers a class list holding one abstract class and checks the record it leaves: name, missing
 * factory and parent link.
 */
#include <gtest/gtest.h>

#include "Runtime/Objects/ClassRegistration.h"
#include "Runtime/Objects/Testing/ObjectModelFixture.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/NamedObject.h"

namespace
{
class NamedObjectTest : public ObjectModelTest
{
};

TEST_F(NamedObjectTest, RegistersAsAnAbstractClassAfterItsBases)
{
    RegisterListedClasses<NamedObject>();
    const ClassRecord* record = ClassRegistry::FindClass(NamedObject::kClassID);
    ASSERT_NE(record, nullptr);
    EXPECT_STREQ(record->className, "NamedObject");
    EXPECT_TRUE(record->isAbstract);
    EXPECT_EQ(record->factory, nullptr);
    EXPECT_EQ(ClassRegistry::GetSuperClassId(NamedObject::kClassID), 18);
    // Only NamedObject was listed, so finding 18 and 0 shows that its bases were registered with
    // it.
    EXPECT_NE(ClassRegistry::FindClass(18), nullptr);
    EXPECT_NE(ClassRegistry::FindClass(0), nullptr);
}
}  // namespace
