/*
 * Runs the start and cleanup services that EngineServices holds after ConnectShaders and looks at
 * the shared ShaderLab state after each. Start is called twice, and the second call has to leave
 * the global sheet in place. The service table is shared too, so it is copied first and put back
 * last.
 */
#include <gtest/gtest.h>

#include "Runtime/Core/Utilities/CallService.h"
#include "Runtime/Player/EngineServices.h"
#include "Runtime/Shaders/ShaderClasses.h"
#include "Runtime/Shaders/ShaderLab/FastPropertyName.h"
#include "Runtime/Shaders/ShaderLab/PropertySheet.h"
#include "Runtime/Shaders/ShaderLab/ShaderLab.h"

namespace
{
using namespace ShaderLab;

TEST(ShaderLabStateTest, TheEngineStartMakesTheSharedStateOnceAndItsEndFreesIt)
{
    // Held by value: the last line assigns it back over the table that the reference below still
    // names.
    const EngineServices saved = GetEngineServices();
    ConnectShaders();
    const EngineServices& engine = GetEngineServices();
    ASSERT_NE(nullptr, engine.initializeShaders);
    CallService(engine.initializeShaders);
    PropertySheet* global = GetGlobalPropertySheet();
    ASSERT_NE(nullptr, global);
    global->SetFloat(FastPropertyName("_Kept").index, 1);
    CallService(engine.initializeShaders);
    EXPECT_EQ(global, GetGlobalPropertySheet()) << "a second start keeps what the first made";
    for (int dimension = 0; dimension < kTexDimCount; ++dimension)
    {
        SCOPED_TRACE(dimension);
        ASSERT_NE(nullptr, GetDefaultTexEnv(dimension));
        EXPECT_EQ(dimension, GetDefaultTexEnv(dimension)->GetDimension());
        EXPECT_EQ(dimension, GetDefaultTexEnv(dimension)->GetDeclaredDimension());
        EXPECT_FALSE(GetDefaultTexEnv(dimension)->HasTexture());
    }
    // One past the last dimension gives null.
    EXPECT_EQ(nullptr, GetDefaultTexEnv(kTexDimCount));

    // Taken before cleanup, because afterwards the number is looked up, not the text.
    const int name = FastPropertyName("_Kept").index;
    CallService(engine.cleanupShaders);
    EXPECT_EQ(nullptr, GetGlobalPropertySheet());
    EXPECT_EQ(nullptr, GetBuiltinTexEnv(0));
    EXPECT_STREQ("<noninit>", FastPropertyName::GetName(name)) << "the name registry goes with it";
    GetEngineServices() = saved;
}
}  // namespace
