#pragma once
// A fixed-depth stack of matrices behind the scripts' GL push and pop: one each for the world,
// view and projection matrices.

#include "Runtime/Core/Math/Matrix4x4f.h"

class MatrixStack
{
public:
    static constexpr int kMaxDepth = 16;

    MatrixStack() { Reset(); }

    void Reset();
    // Full and empty stacks log and stay as they are.
    void Push(const Matrix4x4f& matrix);
    void Pop();
    const Matrix4x4f& GetTop() const { return m_Matrices[m_Depth - 1]; }
    int GetDepth() const { return m_Depth; }

private:
    Matrix4x4f m_Matrices[kMaxDepth];
    int m_Depth = 1;
};

enum MatrixStackKind
{
    kWorldMatrixStack = 0,
    kViewMatrixStack = 1,
    kProjectionMatrixStack = 2,
    kMatrixStackCount = 3,
};

MatrixStack& GetMatrixStack(MatrixStackKind kind);
