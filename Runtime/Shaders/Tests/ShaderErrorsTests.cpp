/*
 * Checks how shader errors are collected and how tag names get their numbers. Records stay sorted
 * by line and then message, and a pair already present is not added again. Parse errors reach a
 * collection only through the pointer set by SetParseErrors, and tag IDs come from a registry
 * shared by the whole process, so tests set and reset both around their checks.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Shaders/ShaderLab/ShaderErrors.h"
#include "Runtime/Shaders/ShaderLab/ShaderLab.h"
#include "Runtime/Shaders/ShaderLab/ShaderTags.h"

namespace
{
// Turns each record into "line:message", with " (w)" for a warning, so that order and content
// compare in one step.
std::vector<std::string> Listed(const ShaderErrors& errors)
{
    std::vector<std::string> listed;
    for (const ShaderError& error : errors)
        listed.push_back(std::to_string(error.line) + ":" + error.message + (error.warning ? " (w)" : ""));
    return listed;
}

TEST(ShaderErrorsTest, OrderedByLineThenMessageWithoutRepeats)
{
    ShaderErrors errors;
    AddShaderError(errors, "b", 3, false, false);
    AddShaderError(errors, "ab", 3, false, false);
    AddShaderError(errors, "a", 3, false, false);
    AddShaderError(errors, "z", 1, false, false);
    // The first record wins even though the flags differ: the expected "3:a" carries no warning
    // mark.
    AddShaderError(errors, "a", 3, true, true); // same line and message: not added
    AddShaderError(errors, "a", 7, true, false);
    const std::vector<std::string> expected = {"1:z", "3:a", "3:ab", "3:b", "7:a (w)"};
    EXPECT_EQ(expected, Listed(errors));
    EXPECT_TRUE(errors.begin()->file.empty());
}

TEST(ShaderErrorsTest, MessagesCompareAsUnsignedBytes)
{
    ShaderErrors errors;
    // The first byte, 0xC3, is negative as a signed char and would sort before 'z' (0x7A).
    AddShaderError(errors, "\xC3\xA9", 1, false, false);
    AddShaderError(errors, "z", 1, false, false);
    EXPECT_EQ("z", errors.begin()->message);
}

TEST(ShaderErrorsTest, ClearingKeepsPersistentRecordsAndWarningsAreNoErrors)
{
    ShaderErrors errors;
    EXPECT_FALSE(HasShaderErrors(errors));
    AddShaderError(errors, "kept", 2, false, true);
    AddShaderError(errors, "gone", 1, false, false);
    AddShaderError(errors, "gone too", 4, true, false);
    // Only the record added with the last argument true survives.
    ClearShaderErrors(errors);
    EXPECT_EQ(std::vector<std::string>{"2:kept"}, Listed(errors));
    EXPECT_TRUE(HasShaderErrors(errors));

    ShaderErrors warnings;
    AddShaderError(warnings, "careful", 1, true, false);
    AddShaderError(warnings, "again", 2, true, true);
    EXPECT_FALSE(HasShaderErrors(warnings));
}

TEST(ShaderErrorsTest, ParseErrorsGoToTheParseInProgress)
{
    ShaderErrors errors;
    ShaderLab::SetParseErrors(&errors);
    ShaderLab::ReportParseError("syntax error");
    // The collection is a local, so the global pointer must be cleared before it goes out of
    // scope.
    ShaderLab::SetParseErrors(nullptr);
    ASSERT_EQ(1u, errors.size());
    EXPECT_EQ("Parse error: syntax error", errors.begin()->message);
    EXPECT_FALSE(errors.begin()->warning);
    EXPECT_FALSE(errors.begin()->persistent);
}

TEST(ShaderTagsTest, CaseIsIgnoredAndTheFirstSpellingKept)
{
    ShaderLab::CleanupNameRegistries();
    const int queue = ShaderLab::GetShaderTagID("Queue");
    EXPECT_EQ(0, queue);
    EXPECT_EQ(queue, ShaderLab::GetShaderTagID("QUEUE"));
    EXPECT_EQ(1, ShaderLab::GetShaderTagID("RenderType"));
    EXPECT_STREQ("Queue", ShaderLab::GetShaderTagName(queue));
    EXPECT_STREQ("<unknown tag>", ShaderLab::GetShaderTagName(2));
    EXPECT_STREQ("<unknown tag>", ShaderLab::GetShaderTagName(-1));

    // IDs do not outlive the registry: 0 is unknown until the next name takes it, with that name's
    // own spelling.
    ShaderLab::CleanupNameRegistries();
    EXPECT_STREQ("<unknown tag>", ShaderLab::GetShaderTagName(queue));
    EXPECT_EQ(0, ShaderLab::GetShaderTagID("queue"));
    EXPECT_STREQ("queue", ShaderLab::GetShaderTagName(0));
    ShaderLab::CleanupNameRegistries();
}

}  // namespace
