#pragma once
// 4x4 matrix kernels of the transform and skinning paths. Products accumulate column by column in
// index order (c0 * b0 + c1 * b1 + c2 * b2 + c3 * b3), each product rounded before it is added, so
// every result has the bits of that plain scalar loop.

class Matrix4x4f;

void CopyMatrix4x4(const Matrix4x4f& source, Matrix4x4f& destination);
void TransposeMatrix4x4(const Matrix4x4f& source, Matrix4x4f& destination);
// out = a * b; all inputs are read before out is written, so out may be a or b.
void MultiplyMatrices4x4(const Matrix4x4f& a, const Matrix4x4f& b, Matrix4x4f& out);
// out[i] = base * (a[i] * b[i]) for count >= 1; out may be the a array.
void MultiplyMatrixArrayWithBase(const Matrix4x4f& base, const Matrix4x4f* a, const Matrix4x4f* b, Matrix4x4f* out,
                                 int count);
