/*
 * Checks vector and matrix arithmetic against results small enough to work out by hand. Most tests
 * build a matrix, send a point through transform and compare it with expectNear, which allows a
 * tolerance on x, y and z but wants w to be exactly 1. Matrices are compared element by element,
 * row after row, so a translation sits at the end of the first three rows. A singular matrix ends
 * the process, so those calls run inside EXPECT_EXIT.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "scene/vector_math.h"
#include "tests/support/test_support.h"
#include "tests/support/vector_expect.h"

using VectorMathTest = ScratchDirTest;

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// A point: w stays 1.
void expectNear(const Vector& v, float x, float y, float z, float tolerance = 1e-5f) {
  expectVectorNear(v, x, y, z, tolerance);
  EXPECT_EQ(v.w, 1.0f);
}

// The list must hold sixteen values in row order, as its length is not checked here.
Matrix fromRows(std::initializer_list<float> values) {
  Matrix r;
  int i = 0;
  for (float v : values) r.m[i++] = v;
  return r;
}

}  // namespace

TEST_F(VectorMathTest, VectorArithmeticKeepsWAtOne) {
  Vector a(1, 2, 3);
  a.w = 5;
  EXPECT_TRUE(a == Vector(1, 2, 3));  // w is not compared
  EXPECT_EQ((a + Vector(1, 1, 1)).w, 1.0f);
  Vector copy = (a += Vector(1, 0, 0));
  EXPECT_EQ(a.w, 5.0f);  // in place keeps its own w
  EXPECT_EQ(copy.x, 2.0f);
  Vector n(3, 0, 4);
  n.w = 7;
  n.normalize();
  EXPECT_FLOAT_EQ(n.x, 0.6f);
  EXPECT_EQ(n.y, 0.0f);
  EXPECT_FLOAT_EQ(n.z, 0.8f);
  EXPECT_EQ(n.w, 7.0f);
  // Dividing by a length of 0 would give NaN, which equals nothing, so the comparison below shows
  // that a zero vector stays as it is.
  Vector zero;
  zero.normalize();
  EXPECT_TRUE(zero == Vector(0, 0, 0));
  expectNear(cross(Vector(1, 0, 0), Vector(0, 1, 0)), 0, 0, 1);
  EXPECT_EQ(dot(Vector(1, 2, 3), Vector(4, 5, 6)), 32.0f);
  EXPECT_NEAR(angleTo(Vector(1, 0, 0), Vector(0, 0, 3)), kPi / 2, 1e-6f);
  expectNear(-Vector(1, -2, 3), -1, 2, -3);
}

TEST_F(VectorMathTest, DivisionIsMultiplicationByTheFloatReciprocal) {
  Vector v(1, 2, 10);
  // 1 / 3 is rounded before it is multiplied, so 10 * r may differ from 10 / 3 in the last bit.
  // The exact comparisons hold only for the reciprocal form.
  const float s = 3.0f, r = 1.0f / s;
  Vector q = v / s;
  EXPECT_EQ(q.x, 1.0f * r);
  EXPECT_EQ(q.z, 10.0f * r);
  v /= s;
  EXPECT_TRUE(v == q);
}

TEST_F(VectorMathTest, RotationTurnsClockwiseAboutItsAxis) {
  Matrix r = rotationMatrix(Vector(0, 0, 1), kPi / 2);
  expectNear(r.transform(Vector(1, 0, 0)), 0, -1, 0);
  expectNear(r.transform(Vector(0, 1, 0)), 1, 0, 0);
  // The axis is normalised.
  Matrix longAxis = rotationMatrix(Vector(0, 0, 5), kPi / 2);
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(longAxis.m[i], r.m[i], 1e-6f) << i;
  // Below 0.001 the unit matrix, even for a zero axis.
  Matrix tiny = rotationMatrix(Vector(0, 0, 0), 0.0009f);
  Matrix unit = unitMatrix();
  for (int i = 0; i < 16; ++i) EXPECT_EQ(tiny.m[i], unit.m[i]) << i;
  // The limit applies to the size of the angle, not its sign. The cosine of 0.0011 is about 1 -
  // 6e-7, still several float steps below 1.
  EXPECT_NE(rotationMatrix(Vector(1, 0, 0), -0.0011f).m[5], 1.0f);
}

TEST_F(VectorMathTest, TheTwoProductsHaveOppositeOrders) {
  Matrix a = translationMatrix(Vector(1, 0, 0));
  Matrix b = scaleMatrix(Vector(2, 2, 2));
  expectNear(a.mul(b).transform(Vector(0, 0, 0)), 2, 0, 0);  // translate, then scale
  // mulAssign changes a itself and applies b first: (1, 0, 0) is scaled to (2, 0, 0), then moved
  // to (3, 0, 0).
  Matrix returned = a.mulAssign(b);
  expectNear(a.transform(Vector(0, 0, 0)), 1, 0, 0);  // scale, then translate
  expectNear(returned.transform(Vector(1, 0, 0)), 3, 0, 0);
}

TEST_F(VectorMathTest, TransformDividesByTheLastRow) {
  expectNear(translationMatrix(Vector(10, 0, 0)).transform(Vector(1, 2, 3)), 11, 2, 3);
  Matrix half = unitMatrix();
  // The last row now yields 2 for a point, and x, y and z are divided by it.
  half.m[15] = 2;
  Vector p(4, 6, 8);
  p.w = 0;  // not used
  expectNear(half.transform(p), 2, 3, 4);
}

TEST_F(VectorMathTest, TransposedCopyCarriesTheTranslationAtTheEnd) {
  Matrix m = translationMatrix(Vector(1, 2, 3));
  const float* t = m.transposed();
  EXPECT_EQ(t, m.t);
  EXPECT_EQ(t[12], 1.0f);
  EXPECT_EQ(t[13], 2.0f);
  EXPECT_EQ(t[14], 3.0f);
  EXPECT_EQ(t[3], 0.0f);
  EXPECT_EQ(m.m[3], 1.0f);  // the elements stay as they were
}

TEST_F(VectorMathTest, InvertUndoesTransformsAndExchangesRowsForAZeroPivot) {
  const Matrix cases[] = {
      rotationMatrix(Vector(0, 0, 1), kPi / 2),  // first column starts with (almost) 0
      fromRows({0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}),  // exactly 0: row exchange
      fromRows({0, 0, 2, 1, 0, 3, 0, 0, 4, 0, 0, 0, 0, 0, 0, 1}),  // zero pivots in two columns
      translationMatrix(Vector(3, -4, 5)).mul(scaleMatrix(Vector(2, 0.5f, 4))),
  };
  for (const Matrix& original : cases) {
    Matrix inverse = original;
    inverse.invert();
    Matrix product = original;
    product.mulAssign(inverse);
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(product.m[i], (i % 5 == 0) ? 1.0f : 0.0f, 1e-5f) << i;
  }
}

TEST_F(VectorMathTest, InvertOfASingularMatrixIsFatal) {
  Matrix zeroColumn = fromRows({0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
  EXPECT_EXIT(zeroColumn.invert(), ::testing::ExitedWithCode(255), "singular matrix!");
  // No column is zero at first: clearing column 0 empties the second row, which leaves no pivot
  // for column 1.
  Matrix twoEqualRows = fromRows({1, 2, 3, 0, 1, 2, 3, 0, 0, 0, 1, 0, 0, 0, 0, 1});
  EXPECT_EXIT(twoEqualRows.invert(), ::testing::ExitedWithCode(255), "singular matrix!");
}
