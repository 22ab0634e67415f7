/*
 * Generates a counting wrapper for each listed GLES 2.0 entry point and gathers them in a table
 * with the same order. A living counter has that table in gGL, so calls reach the wrappers, are
 * counted and go on through the forward table.
 */
#include "Runtime/Graphics/Testing/GLCallCounter.h"

#include <gtest/gtest.h>

namespace
{
#define ORVUN_COUNTING_WRAPPER(ret, name, params, args)                \
    ret GL_APIENTRY Counting##name params                              \
    {                                                                  \
        GLCallCounter::Active().Record(kGLES20_##name);                \
        return GLCallCounter::Active().GetForwardTable().name args;    \
    }
ORVUN_GLES20_ENTRY_POINTS(ORVUN_COUNTING_WRAPPER)
#undef ORVUN_COUNTING_WRAPPER

#define ORVUN_COUNTING_ENTRY(ret, name, params, args) &Counting##name,
const GLES20Functions kCountingFunctions = {ORVUN_GLES20_ENTRY_POINTS(ORVUN_COUNTING_ENTRY)};
#undef ORVUN_COUNTING_ENTRY
}

GLCallCounter* GLCallCounter::s_Active = nullptr;

GLCallCounter::GLCallCounter() : m_Saved(gGL), m_Forward(gGL)
{
    EXPECT_EQ(nullptr, s_Active) << "GL call counters do not nest";
    s_Active = this;
    Reset();
    // The swap comes after both copies of gGL were taken; a forward table holding the wrappers
    // would make them call themselves without end.
    gGL = kCountingFunctions;
}

GLCallCounter::~GLCallCounter()
{
    // Restores the saved table, not the forward one, whose entries a test may have replaced.
    gGL = m_Saved;
    s_Active = nullptr;
}

int GLCallCounter::Total() const
{
    int total = 0;
    for (int count : m_Counts)
        total += count;
    return total;
}

void GLCallCounter::Reset()
{
    for (int& count : m_Counts)
        count = 0;
}

std::string GLCallCounter::Describe() const
{
    std::string text;
    for (int entry = 0; entry < kGLES20EntryPointCount; ++entry)
    {
        if (m_Counts[entry] == 0)
            continue;
        if (!text.empty())
            text += ", ";
        text += std::string(GetGLES20EntryPointName(GLES20EntryPoint(entry))) + " x" + std::to_string(m_Counts[entry]);
    }
    return text.empty() ? "no GL calls" : text;
}
