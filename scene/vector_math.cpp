/*
 * Does the arithmetic on vectors and 4 x 4 matrices that places and turns geometry. Translation,
 * scale and rotation matrices are built separately, chained with mul in the order they should act,
 * and applied to points by transform. The products collect their sums in separate storage, because
 * an element written early would still be needed as input. Inversion instead works in place on the
 * matrix, with a copy of the old values beside it.
 */
#include "scene/vector_math.h"

#include <cmath>
#include <utility>

#include "base/report.h"

// ---- Vector ------------------------------------------------------------------------------

void Vector::set(float vx, float vy, float vz) {
  x = vx;
  y = vy;
  z = vz;
  w = 1.0f;
}

float Vector::length() const { return std::sqrt(x * x + y * y + z * z); }

void Vector::normalize() {
  float l = length();
  if (l > 0.0f) *this /= l;
}

Vector Vector::operator+=(const Vector& b) {
  x += b.x;
  y += b.y;
  z += b.z;
  return *this;
}

Vector Vector::operator-=(const Vector& b) {
  x -= b.x;
  y -= b.y;
  z -= b.z;
  return *this;
}

Vector Vector::operator*=(float s) {
  x *= s;
  y *= s;
  z *= s;
  return *this;
}

Vector Vector::operator/=(float s) { return *this *= 1.0f / s; }

float dot(const Vector& a, const Vector& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

Vector cross(const Vector& a, const Vector& b) {
  return Vector(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

float angleTo(const Vector& a, const Vector& b) {
  // The result lies between 0 and pi. A zero-length argument divides 0 by 0 and gives NaN, which
  // makes any later greater-than or less-than test false.
  return std::acos(dot(a, b) / (a.length() * b.length()));
}

// ---- Matrix ------------------------------------------------------------------------------

void Matrix::identity() {
  // The diagonal sits at 0, 5, 10 and 15, the multiples of 5.
  for (int i = 0; i < 16; ++i) m[i] = (i % 5 == 0) ? 1.0f : 0.0f;
}

Matrix Matrix::mul(const Matrix& b) const {
  Matrix r;
  for (int j = 0; j < 4; ++j)
    for (int i = 0; i < 4; ++i) {
      float sum = 0.0f;
      // Row j of b meets column i of this matrix, which puts b on the left of the product.
      for (int k = 0; k < 4; ++k) sum += b.m[4 * j + k] * m[4 * k + i];
      r.m[4 * j + i] = sum;
    }
  return r;
}

Matrix Matrix::mulAssign(const Matrix& b) {
  float r[16];
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      float sum = 0.0f;
      for (int k = 0; k < 4; ++k) sum += m[4 * i + k] * b.m[4 * k + j];
      r[4 * i + j] = sum;
    }
  // Copied back only after all sums are done, so b may be this same matrix.
  for (int i = 0; i < 16; ++i) m[i] = r[i];
  return *this;
}

Vector Matrix::transform(const Vector& p) const {
  // The bottom row gives the divisor; for a matrix whose bottom row is 0, 0, 0, 1 it is 1 and
  // changes nothing.
  float q = 1.0f / (m[12] * p.x + m[13] * p.y + m[14] * p.z + m[15]);
  return Vector((m[0] * p.x + m[1] * p.y + m[2] * p.z + m[3]) * q,
                (m[4] * p.x + m[5] * p.y + m[6] * p.z + m[7]) * q,
                (m[8] * p.x + m[9] * p.y + m[10] * p.z + m[11]) * q);
}

const float* Matrix::transposed() {
  // The returned pointer is into this object: it lasts as long as the matrix does, and later
  // changes to m reach it only through another call.
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) t[4 * c + r] = m[4 * r + c];
  return t;
}

namespace {

// Row operations act on the working copy and on the result alike.
struct Elimination {
  float a[16];
  // Points at the 16 elements that start as the unit matrix and turn into the inverse; not owned.
  float* inv;

  float& at(int r, int c) { return a[4 * r + c]; }

  void swapRows(int r1, int r2) {
    for (int c = 0; c < 4; ++c) {
      std::swap(a[4 * r1 + c], a[4 * r2 + c]);
      std::swap(inv[4 * r1 + c], inv[4 * r2 + c]);
    }
  }

  void addRow(int from, int to, float factor) {
    for (int c = 0; c < 4; ++c) {
      a[4 * to + c] += a[4 * from + c] * factor;
      inv[4 * to + c] += inv[4 * from + c] * factor;
    }
  }

  // A zero pivot takes the first row below it whose entry in that column is not zero.
  void ensurePivot(int c) {
    if (at(c, c) != 0.0f) return;
    for (int r = c + 1; r < 4; ++r)
      if (at(r, c) != 0.0f) {
        swapRows(c, r);
        return;
      }
    demoError("singular matrix!");
  }
};

}  // namespace

void Matrix::invert() {
  Elimination e;
  // The values must be copied out before identity() runs, since inv is m itself and is overwritten
  // there.
  for (int i = 0; i < 16; ++i) e.a[i] = m[i];
  e.inv = m;
  identity();
  e.ensurePivot(0);
  for (int c = 0; c < 3; ++c) {
    e.ensurePivot(c);
    // The factor cancels the entry below the pivot: with pivot 2 and entry 6 it is -3, and 6 + 2 *
    // -3 = 0.
    for (int r = c + 1; r < 4; ++r)
      if (e.at(r, c) != 0.0f) e.addRow(c, r, -e.at(r, c) / e.at(c, c));
  }
  // Goes from the last column back. By the time row c is used, its diagonal is its only entry left
  // in the working copy, so adding it upward disturbs no other column there.
  for (int c = 3; c >= 1; --c)
    for (int r = c - 1; r >= 0; --r) e.addRow(c, r, -e.at(r, c) / e.at(c, c));
  for (int r = 0; r < 4; ++r) {
    // Only the result is divided; the working copy keeps its pivot.
    float pivot = e.at(r, r);
    for (int c = 0; c < 4; ++c) m[4 * r + c] /= pivot;
  }
}

Matrix unitMatrix() {
  Matrix r;
  r.identity();
  return r;
}

Matrix translationMatrix(const Vector& v) {
  Matrix r = unitMatrix();
  // With rows stored one after another, the last column is at 3, 7 and 11.
  r.m[3] = v.x;
  r.m[7] = v.y;
  r.m[11] = v.z;
  return r;
}

Matrix scaleMatrix(const Vector& v) {
  Matrix r = unitMatrix();
  r.m[0] = v.x;
  r.m[5] = v.y;
  r.m[10] = v.z;
  r.m[15] = 1.0f;
  return r;
}

Matrix rotationMatrix(const Vector& axis, float angle) {
  if (std::fabs(angle) < 0.001) return unitMatrix();  // compared in double, as written
  // Brings the axis to unit length, so it may have any length but zero.
  float k = 1.0f / axis.length();
  float s = std::sin(angle / 2.0f);
  float x = s * axis.x * k, y = s * axis.y * k, z = s * axis.z * k;
  float w = std::cos(angle / 2.0f);
  Matrix r;
  // For axis (0, 0, 1) and pi/2, w and z are both about 0.7071: m[0] is 0, m[1] is 1 and m[4] is
  // -1. Elements not set here keep the 0 a new Matrix starts with.
  r.m[0] = w * w + x * x - y * y - z * z;
  r.m[1] = 2.0f * (x * y + w * z);
  r.m[2] = 2.0f * (x * z - w * y);
  r.m[4] = 2.0f * (x * y - w * z);
  r.m[5] = w * w - x * x + y * y - z * z;
  r.m[6] = 2.0f * (y * z + w * x);
  r.m[8] = 2.0f * (x * z + w * y);
  r.m[9] = 2.0f * (y * z - w * x);
  r.m[10] = w * w - x * x - y * y + z * z;
  r.m[15] = 1.0f;
  return r;
}
