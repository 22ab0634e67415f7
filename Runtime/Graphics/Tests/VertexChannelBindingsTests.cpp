/*
 * Checks the table that says which mesh channel feeds which vertex component of a program. Bind
 * and Unbind edit the table, and the tests then read back the target mask, the source mask and
 * whether the wiring still matches the default layout. That last answer has to follow the table's
 * present content. The name parser is tested separately, with good and bad names.
 */
#include <gtest/gtest.h>

#include "Runtime/Graphics/VertexChannelBindings.h"

namespace
{
TEST(VertexChannelBindingsTest, FreshTableIsEmptyAndDirect)
{
    const VertexChannelBindings bindings;
    EXPECT_EQ(0u, bindings.GetTargetMask());
    EXPECT_EQ(0u, bindings.GetSourceMask());
    EXPECT_TRUE(bindings.IsDirectlyWired());
    for (int target = 0; target < kVertexCompCount; ++target)
        EXPECT_EQ(kShaderChannelNone, bindings.GetSourceForTarget(VertexComponent(target)));
}

TEST(VertexChannelBindingsTest, DirectMappingFollowsTheDefaultLayout)
{
    VertexChannelBindings bindings;
    bindings.Bind(kShaderChannelTexCoord0, kVertexCompTexCoord0);
    EXPECT_TRUE(bindings.IsDirectlyWired());
    bindings.Bind(kShaderChannelTexCoord0, kVertexCompTexCoord1);
    EXPECT_FALSE(bindings.IsDirectlyWired());
    // One source feeds two targets: two bits in the target mask, but a single bit in the source
    // mask.
    EXPECT_EQ((1u << 5) | (1u << 6), bindings.GetTargetMask());
    EXPECT_EQ(1u << 3, bindings.GetSourceMask());
    EXPECT_EQ(kShaderChannelTexCoord0, bindings.GetSourceForTarget(kVertexCompTexCoord1));

    // Removing the one unusual binding makes the table direct again, so an earlier mismatch must
    // not stick.
    bindings.Unbind(kVertexCompTexCoord1);
    EXPECT_TRUE(bindings.IsDirectlyWired());
    EXPECT_EQ(1u << 5, bindings.GetTargetMask());
    EXPECT_EQ(kShaderChannelNone, bindings.GetSourceForTarget(kVertexCompTexCoord1));
}

TEST(VertexChannelBindingsTest, EveryDefaultBindingKeepsTheTableDirect)
{
    VertexChannelBindings bindings;
    bindings.Bind(kShaderChannelVertex, kVertexCompVertex);
    bindings.Bind(kShaderChannelNormal, kVertexCompNormal);
    bindings.Bind(kShaderChannelColor, kVertexCompColor);
    bindings.Bind(kShaderChannelTexCoord1, kVertexCompTexCoord1);
    // The tangent has no target of its own; its default place is the third texture coordinate
    // slot.
    bindings.Bind(kShaderChannelTangent, kVertexCompTexCoord2);
    EXPECT_TRUE(bindings.IsDirectlyWired());
    // 0x37 is binary 110111, with bit 3 clear.
    EXPECT_EQ(0x37u, bindings.GetSourceMask()); // every channel but the first texture coordinate
    // The tangent in another texture coordinate slot is a program's own layout.
    bindings.Bind(kShaderChannelTangent, VertexComponent(kVertexCompTexCoord2 + 1));
    EXPECT_FALSE(bindings.IsDirectlyWired());
}

TEST(VertexChannelBindingsTest, ChannelNamesInAnyCase)
{
    struct Case
    {
        const char* name;
        ShaderChannel channel;
    };
    // Besides mixed case, the list holds a texture coordinate number beyond the last channel, an
    // empty name, an overlong name that begins with a valid one, and null.
    const Case cases[] = {
        {"Vertex", kShaderChannelVertex}, {"NORMAL", kShaderChannelNormal}, {"color", kShaderChannelColor},
        {"TexCoord", kShaderChannelTexCoord0}, {"texcoord1", kShaderChannelTexCoord1},
        {"Tangent", kShaderChannelTangent}, {"TexCoord2", kShaderChannelNone}, {"", kShaderChannelNone},
        {"position", kShaderChannelNone}, {"TEXCOORD1TEXCOORD1TEXCOORD1", kShaderChannelNone},
        {nullptr, kShaderChannelNone},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name ? c.name : "(null)");
        EXPECT_EQ(c.channel, ParseVertexChannelName(c.name));
    }
}
}
