/*
 * Tracks a depth over a fixed array and hands out one static stack per kind, created on first use.
 */
#include "Runtime/Graphics/MatrixStack.h"

#include "Runtime/Core/Logging/Log.h"

void MatrixStack::Reset()
{
    m_Depth = 1;
    m_Matrices[0].SetIdentity();
}

void MatrixStack::Push(const Matrix4x4f& matrix)
{
    if (m_Depth >= kMaxDepth)
    {
        ErrorString("Matrix stack full depth reached");
        return;
    }
    m_Matrices[m_Depth - 1] = matrix;
    ++m_Depth;
}

void MatrixStack::Pop()
{
    // Depth stays at least 1 because GetTop reads index m_Depth - 1.
    if (m_Depth <= 1)
    {
        ErrorString("Matrix stack empty");
        return;
    }
    --m_Depth;
}

MatrixStack& GetMatrixStack(MatrixStackKind kind)
{
    static MatrixStack s_Stacks[kMatrixStackCount];
    return s_Stacks[kind];
}
