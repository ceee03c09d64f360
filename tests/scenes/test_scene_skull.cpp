// SceneSkull on a small scene file written by the test: its construction, the sparks, the wing
// beat, the clouds, the lasers (state and pixels), the lights, the crows' fire and smoke, the
// crows shot down, and the fatal paths.

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "base/random.h"
#include "base/report.h"
#include "render/particle_system.h"
#include "scene/light.h"
#include "scene/mesh.h"
#include "scene/viewer.h"
#include "scenes/scene_skull.h"
#include "tests/render/render_test_support.h"
#include "tests/scenes/scene_params.h"
#include "tests/scenes/scene_test_support.h"
#include "tests/support/gl_fixture.h"
#include "tests/support/picture_fixtures.h"
#include "tests/support/scene_files.h"
#include "tests/support/vector_expect.h"
#include "texture/texture.h"

using namespace scene_test;

namespace {

const auto kExits = ::testing::ExitedWithCode(255);

struct SkullFixture {
  std::string without;  // an object left out
  int keyLights = 3;    // lights before "SparkLight"
  bool shapes = true;   // "SparkLight" and the fire and smoke lights
};

enum { kWhite, kShiny };

// In the file's axes (z up). A camera at y = -500 looks along +y at the origin, where laser01
// stands (modelled 100 up z from its pivot); the rock lies 200 to its right; laser02 stands
// below the picture. The crows fly along x, their wings spanning x 30 from the body; crow01
// from x = -100 to 100 in its 30 frames. Sparks and clouds lie behind the camera.
AseScene skullFile(const SkullFixture& f) {
  AseScene s;
  s.comment = "AsciiExport Version  2,00 - skull test";
  s.lastFrame = 30;
  AseMaterial& white = s.materials.emplace_back();
  white.ambient = {1, 1, 1};
  white.diffuse = {1, 1, 1};
  white.bitmap = "C:\\maps\\white.bmp";
  AseMaterial& shiny = s.materials.emplace_back(white);
  shiny.spherical = true;
  auto add = [&](AseMesh m) {
    if (m.name != f.without) s.meshes.push_back(std::move(m));
  };
  add(aseBox("rock", 20, 20, 20, {200, 0, 0}));
  for (int i = 1; i <= 6; ++i) {
    AseMesh spear = aseBox("spear0" + std::to_string(i), 4, 4, 80, {-800, 2000, 40});
    spear.material = kShiny;
    add(spear);
  }
  for (int i = 1; i <= 3; ++i) {
    const float y = 1000.0f * static_cast<float>(i);
    AseMesh crow;
    crow.name = "crow0" + std::to_string(i);
    crow.position = {-100, y, 300};
    crow.vertices = {{-100, y - 10, 300}, {-100, y + 10, 300}, {-70, y, 300}, {-130, y, 300}};
    crow.faces = {{0, 2, 1}, {0, 1, 3}};
    crow.tracks.push_back(
        {AseTrackType::position, true, {{0, {-100, y, 300}}, {30, {100, y, 300}}}});
    add(crow);
  }
  for (int i = 1; i <= 6; ++i)
    add(quad("spark0" + std::to_string(i), {0, -3000, 0}, {60, -3000, 0}, {60, -3000, 60},
             {0, -3000, 60}, kWhite));
  // 40 wide, so that the beam covers whole pixels.
  AseMesh laser = quad("laser01", {-20, 0, 0}, {20, 0, 0}, {20, 0, 100}, {-20, 0, 100}, kWhite);
  laser.position = {0, 0, 0};
  add(laser);
  AseMesh second =
      quad("laser02", {-20, 0, -400}, {20, 0, -400}, {20, 0, -300}, {-20, 0, -300}, kWhite);
  second.position = {0, 0, -400};
  add(second);
  for (const char* name : {"clouds01", "clouds02"})
    add(quad(name, {-50, -4000, 500}, {50, -4000, 500}, {50, -4100, 500}, {-50, -4100, 500},
             kWhite));
  const char* const keys[3] = {"Eye", "OtherEye", "Sun"};
  for (int i = 0; i < f.keyLights; ++i)
    s.lights.push_back(aseOmni(keys[i], {0, -5000, 0}, {1, 1, 1}, true));
  std::vector<AseLight> more;
  if (f.shapes) more.push_back(aseOmni("SparkLight", {0, -5000, 0}, {1, 1, 1}, true));
  for (const char* kind : {"fire", "smoke"})
    for (int i = 1; f.shapes && i <= 4; ++i)
      more.push_back(
          aseOmni(std::string(kind) + "0" + std::to_string(i), {0, 0, -900}, {1, 1, 1}, true));
  for (const AseLight& light : more)
    if (light.name != f.without) s.lights.push_back(light);
  AseCamera& camera = s.cameras.emplace_back();
  camera.position = {0, -500, 0};
  camera.target = {0, 0, 0};
  camera.fov = 1.5707964f;  // 90 degrees, 67.5 of them vertical
  return s;
}

class SceneSkullTest : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    std::vector<std::string> names = {"white", "flare_normal", "crow"};
    for (int i = 1; i <= 7; ++i) names.push_back("light" + std::to_string(i));
    for (int i = 1; i <= 4; ++i) {
      names.push_back("flare_fire" + std::to_string(i));
      names.push_back("flare_smoke" + std::to_string(i));
    }
    for (const std::string& name : names)
      writeFile("data/" + name + ".bmp", bmp24(TestImage(8, 8, Rgb{255, 255, 255})));
    // A black sky, so that only the scene's meshes and flares show.
    for (const char* face : {"skullbot", "skullnorth", "skullwest", "skullsouth", "skulleast"})
      writeFile(std::string("data/") + face + ".bmp", bmp24(TestImage(8, 8)));
    writeFile("data/spark.bmp", bmp24(TestImage(128, 128)));
    loadLightTextures();
  }
  std::unique_ptr<SceneSkull> build(const SkullFixture& f = {}) {
    return SceneTest::build<SceneSkull>("skull", skullFile(f));
  }
};

Vector flatPosition(const Mesh& m, std::size_t i) {
  return Vector(m.positions[3 * i], m.positions[3 * i + 1], m.positions[3 * i + 2]);
}

// Where a beam's far end (its pivot plus the radius up y) lies after the hand-made transform.
Vector beamEnd(const Mesh& beam) {
  return beam.localMatrix.transform(beam.position + Vector(0, beam.radius, 0));
}

const char* const kSparks[] = {"spark01", "spark02", "spark03", "spark04", "spark05", "spark06"};

}  // namespace

TEST_F(SceneSkullTest, ConstructionSetsUpTheObjectsAsDesigned) {
  auto s = build();
  EXPECT_STREQ(s->name, "SceneSkull");
  const char* const functions[] = {"animate",  "setLights",        "setSparkRate",
                                   "setLaser", "setLaserOpacity",  "setParticleCount",
                                   "killCrow", "setAnimationState"};
  ASSERT_EQ(s->fCount, 8);
  for (int i = 0; i < 8; ++i) EXPECT_STREQ(s->functionNames[i], functions[i]);

  const auto& lights = *s->lights;
  ASSERT_EQ(lights.size(), 12u);
  for (int i : {0, 1, 3}) {
    EXPECT_EQ(lights[i]->flareSize, i == 3 ? 0.0f : 25.0f) << i;  // 3 is SparkLight
    EXPECT_EQ(lights[i]->flareStrength, 1.0f);
    EXPECT_EQ(lights[i]->glow, 1);
  }
  EXPECT_EQ(lights[2]->flareSize, 0.0f);
  EXPECT_EQ(lights[2]->intensity, 1.0f);
  EXPECT_EQ(light(*s, "SparkLight").intensity, 0.0f);
  for (int i = 4; i < 12; ++i) {
    const Light& shape = *lights[i];
    const bool fire = i < 8;
    SCOPED_TRACE(shape.name);
    EXPECT_EQ(shape.active, 0);
    EXPECT_EQ(shape.glow, 0);
    EXPECT_EQ(shape.flareSize, fire ? 15.0f : 40.0f);
    EXPECT_EQ(shape.flareStrength, fire ? 0.4f : -0.4f);
    EXPECT_FLOAT_EQ(shape.color[1], fire ? 0.5f + 0.5f * std::sin(static_cast<float>(i)) : 1.0f);
    EXPECT_EQ(
        std::string(shape.flareTexture),
        std::string(fire ? "data\\flare_fire" : "data\\flare_smoke") + std::to_string(i % 4 + 1));
  }
  ASSERT_TRUE(s->activeLights);
  EXPECT_EQ(s->activeLights->size(), 4u);  // the key lights and SparkLight; no shape

  EXPECT_EQ(mesh(*s, "rock").sphereMap, 0);
  EXPECT_EQ(mesh(*s, "spear04").sphereMap, 0);
  EXPECT_FALSE(mesh(*s, "spear04").texCoords.empty());  // mapped flat, as prepared afterwards
  const int crowTexture = getTexture("data\\crow", 1);
  for (const char* name : {"crow01", "crow02", "crow03"}) {
    EXPECT_EQ(mesh(*s, name).texture, crowTexture) << name;
    EXPECT_EQ(mesh(*s, name).fixedTime, 0.0f) << name;
    EXPECT_FLOAT_EQ(mesh(*s, name).track(kTrackPosition)->duration, 20.0f) << name;
  }
  EXPECT_EQ(textureWrap(crowTexture), 1);
  for (const char* name : kSparks) {
    EXPECT_EQ(mesh(*s, name).twoSided, 1);
    EXPECT_EQ(mesh(*s, name).renderPass, 1);
  }
  for (const char* name : {"laser01", "laser02"}) {
    EXPECT_EQ(mesh(*s, name).lit, 0);
    EXPECT_EQ(mesh(*s, name).renderPass, 1);
    EXPECT_EQ(mesh(*s, name).twoSided, 1);
  }
  for (const char* name : {"clouds01", "clouds02"}) {
    EXPECT_EQ(mesh(*s, name).lit, 0);
    EXPECT_EQ(mesh(*s, name).renderPass, 3);
    EXPECT_EQ(mesh(*s, name).twoSided, 1);
  }
  EXPECT_EQ(s->skyBox[0], -1);  // no top
  EXPECT_STREQ(textureName(s->skyBox[1]), "data\\skullbot");
  EXPECT_STREQ(textureName(s->skyBox[5]), "data\\skulleast");

  ASSERT_EQ(s->particleSystems->size(), 6u);
  for (int c = 0; c < 3; ++c) {
    const ParticleSystem& fire = system(*s, c);
    const ParticleSystem& smoke = system(*s, c + 3);
    const Object3D* crow = s->findObject(("crow0" + std::to_string(c + 1)).c_str());
    EXPECT_EQ(fire.parent, crow);
    EXPECT_EQ(smoke.parent, crow);
    EXPECT_EQ(fire.shapeCount, 4);
    EXPECT_EQ(fire.shapes[3], s->findObject("fire04"));
    EXPECT_EQ(smoke.shapes[0], s->findObject("smoke01"));
    EXPECT_EQ(fire.maxCount + smoke.maxCount, 0);
    EXPECT_EQ(fire.rate + smoke.rate, 0.0f);
    EXPECT_EQ(fire.life, 0.6f);
    EXPECT_EQ(fire.gravity.y, 100.0f);
    EXPECT_EQ(fire.positionSpread, 4.0f);
    EXPECT_EQ(smoke.life, 2.0f);
    EXPECT_EQ(smoke.basePosition.y, 20.0f);
    EXPECT_EQ(smoke.baseVelocity.y, 50.0f);
  }
  EXPECT_EQ(s->sparkRate, 0);
  EXPECT_STREQ(s->laserTarget, "");
  EXPECT_NE(readFile("Demo.log").find("Scene Skull: 20 meshes 12 lights "), std::string::npos);
}

TEST_F(SceneSkullTest, SparksAndTheirLightFlickerAtTheSparkRate) {
  auto s = build();
  call(*s, "animate", 0, {0});
  for (const char* name : kSparks) EXPECT_EQ(mesh(*s, name).flags, kFlagHidden) << name;
  EXPECT_EQ(light(*s, "SparkLight").intensity, 0.0f);
  call(*s, "setSparkRate", 0, {100.7f});
  EXPECT_EQ(s->sparkRate, 100);
  float brightest = 0.0f;
  for (int frame = 0; frame < 10; ++frame) {
    call(*s, "animate", 0, {0});
    for (const char* name : kSparks) EXPECT_EQ(mesh(*s, name).flags, 0) << name;
    const float intensity = light(*s, "SparkLight").intensity;
    EXPECT_GE(intensity, 0.0f);
    EXPECT_LE(intensity, 0.5f);  // r / 10000 x 100, at most 0.5
    brightest = std::max(brightest, intensity);
  }
  EXPECT_EQ(brightest, 0.5f);
  call(*s, "setSparkRate", 0, {50});
  int shown = 0;
  for (int frame = 0; frame < 20; ++frame) {
    call(*s, "animate", 0, {0});
    for (const char* name : kSparks) shown += mesh(*s, name).flags == 0;
  }
  EXPECT_GT(shown, 30);
  EXPECT_LT(shown, 90);
  // Every frame fades the spark canvas by half and draws one new path of 2 x 2 blocks into it:
  // only that path is opaque.
  const TextureSlot& canvas = textureSlot(getTexture("data\\spark", 0));
  int opaque = 0;
  for (std::size_t i = 3; i < canvas.pixels.size(); i += 4) opaque += canvas.pixels[i] == 255;
  EXPECT_GT(opaque, 250);
  EXPECT_LT(opaque, 1000);
}

// The wings beat: every vertex turns about the body's axis (z) through the pivot by its offset
// across the wings (x) over the radius, times sin 4t for crow02.
TEST_F(SceneSkullTest, TheWingsBeatAndTheCloudsScroll) {
  auto s = build();
  clock.frameAt(40);
  const float t = 0.9f;
  call(*s, "animate", t, {0});
  const Mesh& crow = mesh(*s, "crow02");
  ASSERT_FLOAT_EQ(crow.radius, 30.0f);
  for (std::size_t i = 0; i < crow.vertices.size(); ++i) {
    const Vector p = crow.vertices[i].position;
    const float angle = dot(p - crow.position, Vector(1, 0, 0)) / crow.radius * std::sin(4.0f * t);
    const Matrix about = translationMatrix(-crow.position)
                             .mul(rotationMatrix(Vector(0, 0, 1), angle))
                             .mul(translationMatrix(crow.position));
    expectVectorNear(flatPosition(crow, i), about.transform(p), 1e-3f);
  }
  EXPECT_GT(std::fabs(flatPosition(crow, 2).y - crow.vertices[2].position.y), 5.0f);  // a wing tip

  for (const auto& [name, speed] : {std::pair{"clouds01", 5.0f}, std::pair{"clouds02", 7.0f}}) {
    const Mesh& clouds = mesh(*s, name);
    for (int i = 0; i < 4; ++i) {
      EXPECT_FLOAT_EQ(clouds.texCoords[2 * i + 1], t / speed + (i < 2 ? 0.0f : 1.0f)) << name;
      EXPECT_FLOAT_EQ(clouds.texCoords[2 * i], clouds.vertices[i].u) << name;
    }
  }
}

TEST_F(SceneSkullTest, TheBeamsReachTheTargetAtTheLaserRate) {
  auto s = build();
  call(*s, "animate", 0, {0});
  EXPECT_EQ(mesh(*s, "laser01").flags, kFlagHidden);  // no target yet
  EXPECT_EQ(mesh(*s, "laser02").flags, kFlagHidden);
  SceneParams aim("rock", {100});
  s->findFunction("setLaser")(s.get(), 0, aim.data());
  std::strcpy(aim.text.data(), "gone");  // a part read again frees its strings: the name is kept
  call(*s, "animate", 0, {0});
  const Vector rock = s->findObject("rock")->getPosition();
  for (const char* name : {"laser01", "laser02"}) {
    EXPECT_EQ(mesh(*s, name).flags, 0) << name;
    expectVectorNear(beamEnd(mesh(*s, name)), rock, 1e-2f);
  }
  call(*s, "setLaser", 0, {"crow01", {0}});
  call(*s, "setAnimationState", 0, {"crow01", {0.25f}});
  call(*s, "animate", 0, {0});
  call(*s, "animate", 0, {0});  // the crow's place is the one the last frame drew it at
  EXPECT_EQ(mesh(*s, "laser01").flags, kFlagHidden);
  expectVectorNear(beamEnd(mesh(*s, "laser01")), s->findObject("crow01")->getPosition(), 1e-2f);
  call(*s, "setLaser", 0, {"", {100}});
  call(*s, "animate", 0, {0});
  EXPECT_EQ(mesh(*s, "laser01").flags, kFlagHidden);
  EXPECT_EQ(mesh(*s, "laser02").flags, kFlagHidden);
}

// Seen from the camera, laser01 runs from the middle of the picture to the rock on its right,
// added onto the dark at its opacity.
TEST_F(SceneSkullTest, TheBeamShowsOnScreenAtItsOpacity) {
  auto s = build();
  call(*s, "setLaser", 0, {"rock", {100}});
  auto brightness = [&](float opacity) {
    clearScreen();
    call(*s, "setLaserOpacity", 0, {opacity, 1.0f});
    call(*s, "animate", 0, {0});
    call(*s, "animate", 0, {0});
    return readPixel(40, kSide / 2).r;  // about 100 to the right of the pivot
  };
  EXPECT_LE(brightness(0.0f), 2);
  EXPECT_NEAR(brightness(0.5f), 128, 4);
  EXPECT_NEAR(brightness(1.0f), 255, 2);
  EXPECT_EQ(mesh(*s, "laser02").opacity, 1.0f);
  EXPECT_LE(readPixel(40, kSide / 2 + 12).r, 2);  // off the beam
}

TEST_F(SceneSkullTest, SetLightsDrivesTheFirstThreeLights) {
  auto s = build();
  call(*s, "setLights", 0, {0.3f, 1.7f, 1.0f, 0.4f, 0.1f});
  const auto& lights = *s->lights;
  EXPECT_EQ(lights[0]->intensity, 0.3f);
  EXPECT_EQ(lights[1]->intensity, 0.3f);
  EXPECT_EQ(lights[2]->intensity, 1.7f);
  EXPECT_EQ(lights[2]->color[0], 1.0f);
  EXPECT_EQ(lights[2]->color[1], 0.4f);
  EXPECT_EQ(lights[2]->color[2], 0.1f);
  EXPECT_EQ(lights[3]->intensity, 0.0f);
}

TEST_F(SceneSkullTest, SetParticleCountFeedsBothSystemsOfACrow) {
  auto s = build();
  call(*s, "setParticleCount", 0, {1.6f, 50.9f});
  for (int i : {0, 2, 3, 5}) EXPECT_EQ(system(*s, i).maxCount, 0) << i;
  EXPECT_EQ(system(*s, 1).maxCount, 50);
  EXPECT_EQ(system(*s, 4).maxCount, 50);
  EXPECT_FLOAT_EQ(system(*s, 1).rate, 50.0f / 0.6f);
  EXPECT_FLOAT_EQ(system(*s, 4).rate, 25.0f);
  // They ride on the crow: fire appears where it flies.
  for (std::uint32_t ms = 40; ms <= 200; ms += 40) {
    clock.frameAt(ms);
    call(*s, "animate", 0, {0});
  }
  ASSERT_GT(system(*s, 1).liveCount, 0);
  expectVectorNear(system(*s, 1).particles[0].position, s->findObject("crow02")->getPosition(),
                   60.0f);
  for (float crow : {3.0f, -1.0f})
    EXPECT_EXIT(call(*s, "setParticleCount", 0, {crow, 10}), kExits,
                "setParticleCount: crow -?[0-9] is not allowed in SceneSkull");
}

// A crow shot in mid-flight starts its fall where its flight had brought it, tumbles about its
// own place, and drops ever faster while it drifts away.
TEST_F(SceneSkullTest, ACrowShotDownFallsFromWhereItFlew) {
  auto s = build();
  call(*s, "setAnimationState", 0, {"crow01", {0.5f}});
  EXPECT_FLOAT_EQ(s->findObject("crow01")->fixedTime, 10.0f);
  call(*s, "animate", 0, {0});
  Mesh& crow = mesh(*s, "crow01");
  const Vector flown = crow.getPosition();
  expectVectorNear(flown, Vector(0, 300, -1000), 1e-3f);  // half way from x -100 to 100
  call(*s, "killCrow", 0, {0});
  EXPECT_EQ(crow.tracks, nullptr);
  expectVectorNear(s->crowOffsets[0], flown - crow.position, 1e-4f);
  call(*s, "animate", 0, {0});
  expectVectorNear(crow.getPosition(), flown, 1e-3f);
  call(*s, "killCrow", 2.0f, {0});
  call(*s, "animate", 2.0f, {0});
  expectVectorNear(crow.getPosition(), flown + Vector(0, -120, -140), 1e-2f);
  expectVectorNear(s->crowOffsets[0], flown - crow.position, 1e-4f);  // taken once
  for (float c : {5.0f, -1.0f})
    EXPECT_EXIT(call(*s, "killCrow", 0, {c}), kExits,
                "killCrow: crow -?[0-9] is not allowed in SceneSkull");
}

TEST_F(SceneSkullTest, EveryObjectTheSceneLooksUpMustBeInTheFile) {
  for (const char* name : kSceneSkullTable.needs.objects) {
    SkullFixture f;
    f.without = name;
    EXPECT_EXIT(build(f), kExits, std::string(name) + " not found in SceneSkull") << name;
  }
  SkullFixture twoKeys;
  twoKeys.keyLights = 2;
  twoKeys.shapes = false;
  EXPECT_EXIT(
      {
        writeAse("skull", aseText(skullFile(twoKeys)));
        SceneSkull scene;
      },
      kExits, "Scene SceneSkull: light\\[2\\] not defined!");
  EXPECT_EXIT(
      {
        auto s = build();
        call(*s, "setLaser", 0, {"Nope", {50}});
        call(*s, "animate", 0, {0});
      },
      kExits, "Nope not found in SceneSkull");
  EXPECT_EXIT(
      {
        auto s = build();
        call(*s, "animate", 0, {2});
      },
      kExits, "Scene SceneSkull: viewer\\[2\\] not defined!");
  // The textures it fetches by name: the crows' and the spark canvas, which must be 128 x 128.
  EXPECT_EXIT(
      {
        std::filesystem::remove("data/crow.bmp");
        build();
      },
      kExits, "Texture data\\\\crow.bmp not found");
  EXPECT_EXIT(
      {
        writeFile("data/spark.bmp", bmp24(TestImage(64, 64)));
        auto s = build();
        call(*s, "animate", 0, {0});
      },
      kExits, "Spark texture data\\\\spark is 64x64, must be 128x128");
  EXPECT_EXIT(SceneSkull(), kExits, "File data\\\\skull.ase not found");
}
