/*
 * Loads matrices into registers column by column, multiplies or rearranges them, and stores the
 * result. Both product functions share Multiply, which returns its result by value, so a
 * destination is written only after the operands of that product have been read.
 */
#include "Runtime/Core/Math/MatrixKernels.h"

#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Simd/Float4.h"

namespace
{
inline MatrixColumns Multiply(const MatrixColumns& a, const float* b)
{
    // Column c of the result is the sum of a's four columns weighted by the four entries of b's
    // column c.
    MatrixColumns out;
    Float4* columns[4] = {&out.c0, &out.c1, &out.c2, &out.c3};
    for (int c = 0; c < 4; ++c)
    {
        const float* bc = b + c * 4;
        *columns[c] = a.c0 * Splat(bc[0]) + a.c1 * Splat(bc[1]) + a.c2 * Splat(bc[2]) + a.c3 * Splat(bc[3]);
    }
    return out;
}

inline void StoreColumns(float* destination, const MatrixColumns& m)
{
    StoreFloat4(destination, m.c0);
    StoreFloat4(destination + 4, m.c1);
    StoreFloat4(destination + 8, m.c2);
    StoreFloat4(destination + 12, m.c3);
}
}

void CopyMatrix4x4(const Matrix4x4f& source, Matrix4x4f& destination)
{
    StoreColumns(destination.m_Data, LoadColumns(source.m_Data));
}

void TransposeMatrix4x4(const Matrix4x4f& source, Matrix4x4f& destination)
{
    // Transposing in place would overwrite element 1 with element 4 before element 1 had been
    // moved; the buffer lets destination be source.
    float transposed[16];
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            transposed[column + row * 4] = source.m_Data[row + column * 4];
    std::memcpy(destination.m_Data, transposed, sizeof(transposed));
}

void MultiplyMatrices4x4(const Matrix4x4f& a, const Matrix4x4f& b, Matrix4x4f& out)
{
    float bCopy[16];
    std::memcpy(bCopy, b.m_Data, sizeof(bCopy));
    const MatrixColumns product = Multiply(LoadColumns(a.m_Data), bCopy);
    StoreColumns(out.m_Data, product);
}

void MultiplyMatrixArrayWithBase(const Matrix4x4f& base, const Matrix4x4f* a, const Matrix4x4f* b, Matrix4x4f* out,
                                 int count)
{
    // Loaded once before the loop, so writing out[i] cannot change the base used for later
    // entries.
    const MatrixColumns baseColumns = LoadColumns(base.m_Data);
    for (int i = 0; i < count; ++i)
    {
        float ab[16];
        StoreColumns(ab, Multiply(LoadColumns(a[i].m_Data), b[i].m_Data));
        StoreColumns(out[i].m_Data, Multiply(baseColumns, ab));
    }
}
