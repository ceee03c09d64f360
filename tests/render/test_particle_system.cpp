/*
 * Checks a particle system first by its records and then by the pixels it draws. emitParticles
 * fills records from the demo random sequence, updateParticles pays out the emission debt and
 * ages, moves and kills particles, and drawParticles shows the live ones through their shapes. The
 * first fixture opens no window; the second has a GL window with an orthographic view. Tests that
 * need exact motion or lifetimes set the variations to zero, and a rate of zero keeps updates from
 * adding particles.
 */
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "base/random.h"
#include "render/particle_system.h"
#include "tests/render/render_test_support.h"
#include "tests/support/picture_fixtures.h"
#include "tests/support/vector_expect.h"
#include "texture/texture.h"

using namespace render_test;

namespace {

// The system keeps a pointer to shape, which is declared first and therefore destroyed after it.
class ParticleTest : public ScratchDirTest {
 protected:
  void SetUp() override {
    ScratchDirTest::SetUp();
    // Starts each test at the same place in the random sequence, whatever ran before it.
    demoRandReset();
    system.addShape(&shape);
  }
  Mesh shape;
  ParticleSystem system;
};

// A system whose particles start at rest at the origin and live exactly `life` seconds.
void makeExact(ParticleSystem& system, float life) {
  system.life = life;
  system.lifeVariation = 0;
  system.baseVelocity = Vector(0, 0, 0);
  system.velocitySpread = 0;
  system.gravity = Vector(0, 0, 0);
}

// Dead particles stay in the list until they are reused, so its size does not tell how many are
// live.
int liveRecords(const ParticleSystem& system) {
  int n = 0;
  for (const Particle& p : system.particles) n += p.live ? 1 : 0;
  return n;
}

// Maps a draw to the range from -v up to just below v: with v = 30, a draw of 0 gives -30, 5000
// gives 0 and 7500 gives 15.
float spread(int r, float v) { return static_cast<float>(r % 10000 - 5000) / 5000.0f * v; }

}  // namespace

TEST_F(ParticleTest, EmissionDebtCarriesTheFraction) {
  system.rate = 50;
  // 50 per second over 0.05 s is 2.5: two particles are emitted and 0.5 is carried over.
  system.updateParticles(0, 0.05f);
  EXPECT_EQ(system.liveCount, 2);
  EXPECT_EQ(liveRecords(system), 2);
  EXPECT_FLOAT_EQ(system.emissionDebt, 0.5f);
  system.updateParticles(0.05f, 0.02f);  // 1.5: one more
  EXPECT_EQ(system.liveCount, 3);
  EXPECT_FLOAT_EQ(system.emissionDebt, 0.5f);
}

TEST_F(ParticleTest, MaximumCountClampsEmissionButTheDebtIsPaid) {
  system.life = 100;
  system.maxCount = 40;
  system.emitParticles(39, 0);
  system.rate = 5;
  system.emissionDebt = 2.75f;
  system.updateParticles(0, 0.1f);  // debt 3.25: three asked for, one fits
  EXPECT_EQ(system.liveCount, 40);
  EXPECT_EQ(system.particles.size(), 40u);
  // All three come off the debt though only one was emitted, so a full system does not save up a
  // burst for later.
  EXPECT_FLOAT_EQ(system.emissionDebt, 0.25f);
  system.emitParticles(5, 0);
  EXPECT_EQ(system.particles.size(), 40u);
}

TEST_F(ParticleTest, AlphaStartsFromTheLifeAndFallsOverIt) {
  // Life 2, variation 0.5, no fade-in, peak 1.
  system.emitParticles(50, 0);
  float lowest = 2, highest = 0;
  for (const Particle& p : system.particles) {
    // Emitted at time 0, a particle has a death time of 2 plus or minus 0.5, so its alpha starts
    // between 0.75 and 1.25.
    EXPECT_FLOAT_EQ(p.alpha, p.deathTime / 2.0f);
    lowest = std::min(lowest, p.alpha);
    highest = std::max(highest, p.alpha);
  }
  EXPECT_GE(lowest, 0.75f);
  EXPECT_LT(highest, 1.25f);
  EXPECT_GT(highest, 1.0f);  // above the peak until it is drawn
  const float before = system.particles[0].alpha;
  system.rate = 0;
  system.updateParticles(0.3f, 0.3f);
  // The fall per second is the peak over life less fade-in less variation, 1 / (2 - 0 - 0.5), so
  // 0.3 s takes off 0.2.
  EXPECT_NEAR(system.particles[0].alpha, before - 0.3f / 1.5f, 1e-6f);
}

TEST_F(ParticleTest, FadeInRisesToThePeakThenFalls) {
  // Fade-in 1, peak 2, life 3, variation 0.5: rises by 2 per second while more than 2 s of
  // life remain, then falls by 2 / (3 - 1 - 0.5) per second.
  system.life = 3;
  system.fadeInTime = 1;
  system.peakAlpha = 2;
  system.rate = 0;
  system.emitParticles(1, 0);
  Particle& p = system.particles[0];
  EXPECT_EQ(p.alpha, 0.0f);
  p.deathTime = 3;  // as if the variation had drawn 0
  // Each 0.25 s step adds 0.5 up to time 0.75; from time 1.0 each takes off 2 / 1.5 x 0.25 = 1/3.
  // The alpha therefore turns at 1.5, short of the peak of 2.
  const float expected[] = {0.5f, 1.0f, 1.5f, 1.5f - 1 / 3.0f, 1.5f - 2 / 3.0f};
  for (int step = 0; step < 5; ++step) {
    system.updateParticles(0.25f * static_cast<float>(step + 1), 0.25f);
    EXPECT_NEAR(p.alpha, expected[step], 1e-5f) << step;  // remaining life 2 falls already
  }
}

TEST_F(ParticleTest, AParticleDiesWhenItsDeathTimeIsReached) {
  makeExact(system, 1);
  system.rate = 0;
  system.emitParticles(1, 0);
  // Death follows the current time in the first argument, not the summed steps, which come to only
  // 0.2 s of a life of 1.
  system.updateParticles(0.999f, 0.1f);
  EXPECT_EQ(system.liveCount, 1);
  system.updateParticles(1.0f, 0.1f);
  EXPECT_EQ(system.liveCount, 0);
  EXPECT_EQ(system.particles[0].live, 0);
}

TEST_F(ParticleTest, VelocityIsAppliedBeforeGravityChangesIt) {
  makeExact(system, 100);
  system.gravity = Vector(0, -100, 0);
  system.rate = 0;
  system.emitParticles(1, 0);
  const Particle& p = system.particles[0];
  // The particle is still at rest when it is moved, so it stays at 0; gravity then makes its
  // velocity -10, and the next step moves it by -10 x 0.1 = -1.
  system.updateParticles(0.1f, 0.1f);
  expectVectorNear(p.position, 0, 0, 0);
  system.updateParticles(0.2f, 0.1f);
  expectVectorNear(p.position, 0, -1, 0);
  expectVectorNear(p.velocity, 0, -20, 0, 1e-4f);
}

TEST_F(ParticleTest, RecordsAreReusedFromTheHeadThenAppended) {
  makeExact(system, 1);
  system.rate = 0;
  system.emitParticles(4, 0);
  // Kills records 1 and 3 by hand and sets the live count to agree. Their death time of -1 shows
  // later whether they were refilled.
  system.particles[1].live = system.particles[3].live = 0;
  system.liveCount = 2;
  system.particles[1].deathTime = system.particles[3].deathTime = -1;
  // Two of the three go into the dead records and the third is appended, so the list grows from 4
  // to 5. New particles die at 5 + 1 = 6.
  system.emitParticles(3, 5);
  ASSERT_EQ(system.particles.size(), 5u);
  EXPECT_EQ(system.liveCount, 5);
  EXPECT_EQ(system.particles[1].deathTime, 6);  // refilled in list order
  EXPECT_EQ(system.particles[3].deathTime, 6);
  EXPECT_EQ(system.particles[4].deathTime, 6);
  EXPECT_EQ(system.particles[0].deathTime, 1);  // untouched
}

TEST_F(ParticleTest, EmissionDrawsItsRandomValuesInOrder) {
  Mesh second;
  system.addShape(&second);
  system.positionSpread = 2;
  system.emitParticles(1, 10);
  // Notes the draw that follows the emission, then rewinds the sequence so that the lines below
  // can replay it by hand. Adding, dropping or reordering a draw in the emission breaks this test.
  const int afterEmission = demoRand();
  demoRandReset();
  const float death = 10 + 2 + spread(demoRand(), 0.5f);
  // Draws z first, then y and x. Separate initialisers run in this order, while calls inside one
  // argument list could run in another.
  const float vz = spread(demoRand(), 30), vy = spread(demoRand(), 30), vx = spread(demoRand(), 30);
  const float pz = spread(demoRand(), 2), py = spread(demoRand(), 2), px = spread(demoRand(), 2);
  Object3D* chosen = demoRand() % 2 ? &second : &shape;
  Vector axis;
  axis.z = spread(demoRand(), 1);
  axis.y = spread(demoRand(), 1);
  axis.x = spread(demoRand(), 1);
  axis.normalize();
  const float angle = spread(demoRand(), 3.14159f);
  // The absolute value folds the draw into 0 to 6.282 and the subtraction centres it: a draw of
  // 5000 gives -3.141, a draw of 0 gives 3.141.
  const float spin = std::fabs(spread(demoRand(), 6.282f)) - 3.141f;
  const Particle& p = system.particles[0];
  EXPECT_EQ(p.deathTime, death);
  expectVectorNear(p.velocity, vx, 100 + vy, vz);
  expectVectorNear(p.position, px, py, pz);
  EXPECT_EQ(p.shape, chosen);
  expectVectorNear(p.axis, axis);
  EXPECT_EQ(p.angle, angle);
  EXPECT_EQ(p.spin, spin);
  EXPECT_EQ(demoRand(), afterEmission);  // thirteen draws, no more
}

TEST_F(ParticleTest, EmitterFollowsItsParent) {
  makeExact(system, 10);
  system.rate = 0;
  system.basePosition = Vector(1, 0, 0);
  system.emitParticles(1, 0);
  expectVectorNear(system.particles[0].position, 1, 0, 0);  // no parent

  Light lamp;
  lamp.position = Vector(7, 8, 9);
  system.parent = &lamp;  // a light: its position, without the base position
  system.emitParticles(1, 0);
  // An x of 8 here would mean that the base position had been added.
  expectVectorNear(system.particles[1].position, 7, 8, 9);

  Mesh carrier;
  carrier.worldPosition = Vector(5, 0, 0);  // as its last world matrix left it
  carrier.nodeMatrix = rotationMatrix(Vector(0, 0, 1), std::numbers::pi_v<float> / 2);
  system.parent = &carrier;  // its rotation turns the base position: (1, 0, 0) to (0, -1, 0)
  system.emitParticles(1, 0);
  expectVectorNear(system.particles[2].position, 5, -1, 0, 1e-5f);
}

TEST_F(ParticleTest, ShapeLimitsAreFatal) {
  EXPECT_EXIT(
      {
        for (int i = 0; i < 8; ++i) system.addShape(&shape);
      },
      ::testing::ExitedWithCode(255), "no more than 8 shapes allowed!");
  ParticleSystem empty;
  empty.maxCount = 0;  // the shapes are checked before the count
  EXPECT_EXIT(empty.emitParticles(1, 0), ::testing::ExitedWithCode(255),
              "cannot generate particles w/o shapes!");
}

TEST_F(ParticleTest, AllocatedSystemsHaveTheDefaults) {
  auto list = allocParticleSystems(2);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_NE(list[0], list[1]);
  EXPECT_EQ(list[0]->type, kObjectParticleSystem);
  EXPECT_EQ(list[1]->maxCount, 100);
  EXPECT_EQ(list[1]->rate, 50);
  expectVectorNear(list[1]->gravity, 0, -100, 0);
  particleSystemReset();
}

// ---- drawing -----------------------------------------------------------------------------------

namespace {

constexpr int kSide = 64;  // 4 pixels per world unit

// The view spans -8 to 8 over 64 pixels, so world 0 falls at pixel 32 and x = 4 at pixel 48.
class ParticleDrawTest : public GlTest {
 protected:
  ParticleDrawTest() : GlTest(kSide, kSide) {}
  void SetUp() override {
    GlTest::SetUp();
    textureManagerReset();
    writeFile("data/flare_normal.bmp", bmp24(TestImage(8, 8, Rgb{255, 255, 255})));
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-8, 8, -8, 8, -10, 10);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    makeExact(system, 10);
    system.rate = 0;
  }

  void draw(float fade = 1.0f) {
    system.drawParticles(Vector(0, -1, 0), Vector(1, 0, 0), 0, 0, fade);
    glFinish();
  }

  ParticleSystem system;
};

// Columns lit in the centre row, and rows lit in the centre column.
int litAcross(int y) {
  // Only red is tested, so a shape needs red above half brightness to be counted.
  int n = 0;
  for (int x = 0; x < kSide; ++x) n += readPixel(x, y).r > 128 ? 1 : 0;
  return n;
}
int litDown(int x) {
  int n = 0;
  for (int y = 0; y < kSide; ++y) n += readPixel(x, y).r > 128 ? 1 : 0;
  return n;
}

}  // namespace

TEST_F(ParticleDrawTest, MeshShapeIsCentredOnTheParticleAndTurned) {
  // A bar 4 wide and 1 high about its pivot (10, 10, 0).
  auto bar = square("bar", 8, 9.5f, 12, 10.5f, 0, {1, 0, 0});
  bar->position = Vector(10, 10, 0);
  bar->twoSided = 1;
  system.addShape(bar.get());
  system.emitParticles(1, 0);
  Particle& p = system.particles[0];
  p.position = Vector(0, 0, 0);
  p.axis = Vector(0, 0, 1);
  p.angle = 0;
  draw();
  EXPECT_EQ(litAcross(kSide / 2), 16);
  EXPECT_EQ(litDown(kSide / 2), 4);
  // Without this the first bar would still be counted with the second.
  clearScreen();
  // A quarter turn swaps the bar's 16 by 4 pixels, and x = 2 moves its middle to column 32 + 8.
  p.angle = std::numbers::pi_v<float> / 2;
  p.position = Vector(2, 0, 0);
  draw();
  EXPECT_EQ(litAcross(kSide / 2), 4);
  EXPECT_EQ(litDown(kSide / 2 + 8), 16);
  // A depth of 1 shows that drawing popped each matrix it pushed.
  EXPECT_EQ(integerState(GL_MODELVIEW_STACK_DEPTH), 1);
}

TEST_F(ParticleDrawTest, DrawnAlphaIsClampedAndFaded) {
  auto dot = square("dot", -1, -1, 1, 1, 0, {1, 1, 1});
  system.addShape(dot.get());
  system.emitParticles(1, 0);
  Particle& p = system.particles[0];
  // The alpha is clamped to 0 to 1 before the fade: 1.7 becomes 1 and then 0.5, where fading first
  // would give 0.85.
  const struct {
    float alpha, fade, drawn;
  } table[] = {{1.2f, 1, 1}, {-0.3f, 1, 0}, {0.5f, 0.5f, 0.25f}, {1.7f, 0.5f, 0.5f}};
  for (const auto& row : table) {
    p.alpha = row.alpha;
    draw(row.fade);
    GLfloat colour[4] = {};
    // The colour set last stays current in GL, so its alpha can be read directly instead of worked
    // out from blended pixels.
    glGetFloatv(GL_CURRENT_COLOR, colour);
    EXPECT_FLOAT_EQ(colour[3], row.drawn) << row.alpha << " " << row.fade;
    EXPECT_EQ(p.alpha, row.alpha);  // the record keeps its value
  }
}

TEST_F(ParticleDrawTest, LightShapeDrawsItsFlareAtTheParticle) {
  Light flare;
  flare.position = Vector(-4, 0, 0);
  flare.flareSize = 2;  // half size 1: 8 pixels
  system.addShape(&flare);
  system.emitParticles(2, 0);
  // The live particle lights pixels 44 to 51. The dead one sits at the centre, where pixel 32 must
  // stay dark, and a flare drawn at the light's own x = -4 would show around pixel 16.
  system.particles[0].position = Vector(4, 0, 0);
  system.particles[1].live = 0;  // a dead particle draws nothing
  system.particles[1].position = Vector(0, 0, 0);
  draw();
  EXPECT_EQ(litAcross(kSide / 2), 8);
  EXPECT_GT(readPixel(kSide / 2 + 16, kSide / 2).r, 200);
  EXPECT_EQ(readPixel(kSide / 2, kSide / 2).r, 0);
  expectVectorNear(flare.position, -4, 0, 0);  // the shape itself stays where it is
}
