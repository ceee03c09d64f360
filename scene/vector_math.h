#pragma once
// The two value types of all geometry: Vector, a homogeneous point or direction whose w stays 1,
// and Matrix, a row-major 4 x 4 transform for column vectors (p' = M * p) that carries its own
// transposed copy for OpenGL. Rotations go through the unit quaternion of axis and angle.
// All values are 32-bit floats; angles are radians.

struct Vector {
  float x = 0.0f, y = 0.0f, z = 0.0f, w = 1.0f;

  Vector() = default;
  Vector(float vx, float vy, float vz) : x(vx), y(vy), z(vz) {}

  void set(float vx, float vy, float vz);
  float length() const;
  // Divides by the length when it is above 0 (as multiplication by its reciprocal); w is kept.
  void normalize();

  Vector operator-() const { return Vector(-x, -y, -z); }
  Vector operator+(const Vector& b) const { return Vector(x + b.x, y + b.y, z + b.z); }
  Vector operator-(const Vector& b) const { return Vector(x - b.x, y - b.y, z - b.z); }
  Vector operator*(float s) const { return Vector(x * s, y * s, z * s); }
  // Division is multiplication by the single-precision reciprocal, so results match in-place ones.
  Vector operator/(float s) const { return *this * (1.0f / s); }
  // The in-place forms keep this vector's w and return a copy.
  Vector operator+=(const Vector& b);
  Vector operator-=(const Vector& b);
  Vector operator*=(float s);
  Vector operator/=(float s);
  // x, y and z exactly equal; w is not compared.
  bool operator==(const Vector& b) const { return x == b.x && y == b.y && z == b.z; }
};

float dot(const Vector& a, const Vector& b);
Vector cross(const Vector& a, const Vector& b);
float angleTo(const Vector& a, const Vector& b);  // radians

struct Matrix {
  float m[16] = {};  // element (row r, column c) at 4 * r + c
  float t[16] = {};  // scratch for transposed(); what OpenGL reads

  void identity();
  // The product b * this, a new matrix: apply this, then b.
  Matrix mul(const Matrix& b) const;
  // This becomes this * b (apply b, then this); returns a copy.
  Matrix mulAssign(const Matrix& b);
  // M * p with the projective division; p's w is not used, the result's w is 1.
  Vector transform(const Vector& p) const;
  // Writes the transpose into t and returns it, for glLoadMatrixf / glMultMatrixf.
  const float* transposed();
  // Gauss-Jordan elimination with row exchanges only where a pivot is exactly 0;
  // fatal "singular matrix!" when no row can take the place of a zero pivot.
  void invert();
};

Matrix unitMatrix();
Matrix translationMatrix(const Vector& v);
Matrix scaleMatrix(const Vector& v);
// Turns clockwise seen from the axis tip toward the origin: axis (0, 0, 1) and pi/2 take
// (1, 0, 0) to (0, -1, 0). Below 0.001 rad in magnitude the unit matrix, whatever the axis.
Matrix rotationMatrix(const Vector& axis, float angle);
