#pragma once
// 3x4 float matrix (an affine transform without its constant last row), column-major: element
// (row r, column c) at index r + 3c.

#include "Runtime/Core/Math/Matrix4x4f.h"

class Matrix3x4f
{
public:
    float m_Data[12];

    Matrix3x4f() {}
    // The upper three rows of m.
    explicit Matrix3x4f(const Matrix4x4f& m)
    {
        for (int column = 0; column < 4; ++column)
            for (int row = 0; row < 3; ++row)
                Get(row, column) = m.Get(row, column);
    }

    static const char* GetTypeString() { return "Matrix3x4f"; }
    // Stored element by element walking the rows: "e00", "e01", ... "e23".
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        static const char* const kNames[12] = {"e00", "e01", "e02", "e03", "e10", "e11",
                                               "e12", "e13", "e20", "e21", "e22", "e23"};
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 4; ++column)
                transfer.Transfer(Get(row, column), kNames[row * 4 + column]);
    }

    float& Get(int row, int column) { return m_Data[row + column * 3]; }
    float Get(int row, int column) const { return m_Data[row + column * 3]; }

    Vector3f MultiplyPoint3(const Vector3f& p) const
    {
        return Vector3f(m_Data[0] * p.x + m_Data[3] * p.y + m_Data[6] * p.z + m_Data[9],
                        m_Data[1] * p.x + m_Data[4] * p.y + m_Data[7] * p.z + m_Data[10],
                        m_Data[2] * p.x + m_Data[5] * p.y + m_Data[8] * p.z + m_Data[11]);
    }
};
