// SceneFetus (see scene_fetus.h). Sections: construction, the registered functions, the function
// table.

#include "scenes/scene_fetus.h"

#include <cstdint>

#include "base/progress.h"
#include "base/random.h"
#include "base/text.h"
#include "render/particle_system.h"
#include "render/scene_renderer.h"
#include "render/vol_light.h"
#include "scene/light.h"
#include "scene/mesh.h"
#include "scene/viewer.h"
#include "scenefile/scene_loader.h"
#include "scenes/scene_2d.h"
#include "scenes/scene_3d.h"
#include "texture/texture.h"

namespace {

constexpr const char* kSceneFile = "data\\fetus";
constexpr float kFigureSeconds = 20.0f;  // "door" and "fetus" play their tracks once
constexpr float kPropSeconds = 10.0f;    // every other mesh loops
constexpr float kViewerSeconds = 20.0f;  // the cameras loop
constexpr float kFarPlane = 1500.0f;
constexpr float kLightSeconds = 5.0f;
constexpr float kAlarmSeconds = 3.5f;
constexpr std::uint32_t kVolLightResolution = 32;  // depth map of 32 x 32 pixels
// With the target 200 units away the beam's range is 240, so it reaches past the target.
constexpr float kVolLightReach = 1.2f;             // beam length over the distance to the target
constexpr float kHandLightRange = 60.0f;
constexpr float kHandLightMaximum = 0.4f;
constexpr float kAmbientLift = 0.15f;  // added to every mesh's ambient red, green and blue

// Indices into the scene's particleSystems. kSystems is the number of systems to allocate, so a
// new one goes before it and raises it by one.
enum : std::size_t { kSpray = 0, kSmoke = 1, kBurst = 2, kSystems = 3 };

// Records taken at start-up so that frames allocate nothing; a project that asks for more
// particles at once still gets them.
constexpr std::size_t kSprayRecords = 256;
// Above the limit of 40 puffs that setUpSmoke sets, so the smoke stays within its reserved
// records.
constexpr std::size_t kSmokeRecords = 64;
constexpr std::size_t kBurstRecords = 256;

// One puff of smoke: a light of the scene file and the flare it is given. setUpSmokeLights applies
// the flare values, and setUpSmoke adds the same light as a particle shape.
struct SmokeLight {
  const char* name;
  float strength;
  float size;
  const char* texture;
};
constexpr SmokeLight kSmokeLights[4] = {
    {"smokeParticle01", 0.05f, 14.0f, "data\\flare_smoke1"},
    {"smokeParticle02", 0.07f, 10.0f, "data\\flare_smoke2"},
    {"smokeParticle03", 0.06f, 12.0f, "data\\flare_smoke3"},
    {"smokeParticle04", 0.08f, 9.0f, "data\\flare_smoke4"},
};
// "waterParticle" is also the spray's only shape, so a change to that object concerns both
// systems.
constexpr const char* const kBurstShapes[4] = {"glassParticle01", "glassParticle02",
                                               "glassParticle03", "waterParticle"};

// Every object the scene looks up in its file, for the catalog.
constexpr const char* const kSceneFetusObjects[] = {"door",
                                                    "fetus",
                                                    "VolumLight",
                                                    "HandLight",
                                                    "WaterParticle",
                                                    "AlarmLight",
                                                    "rectangle01",
                                                    "TableTop",
                                                    "hose01",
                                                    "hose02",
                                                    "phone",
                                                    "WhiteBox",
                                                    "eye01",
                                                    "eye02",
                                                    "bottle",
                                                    "HandSprayer",
                                                    "cigash",
                                                    "smokeParticle01",
                                                    "smokeParticle02",
                                                    "smokeParticle03",
                                                    "smokeParticle04",
                                                    "glassParticle01",
                                                    "glassParticle02",
                                                    "glassParticle03",
                                                    "Hose"};

// The index is not checked. It must be below kSystems, and the constructor must already have
// allocated the systems.
ParticleSystem& particles(Scene& scene, std::size_t system) {
  return *(*scene.particleSystems)[system];
}

// ---- construction -----------------------------------------------------------------------------

void setUpMeshPlayModes(Scene& s) {
  // Returning early on an empty list also skips the two lookups, which are fatal when the name is
  // not found.
  if (!s.meshes || s.meshes->empty()) return;
  const Object3D* door = s.findObject("door");
  const Object3D* fetus = s.findObject("fetus");
  for (const auto& mesh : *s.meshes) {
    // Compared by address, so the names are looked up once rather than for each mesh. The second
    // argument of setPlayMode is 0 for playing once and 1 for looping.
    const bool figure = mesh.get() == door || mesh.get() == fetus;
    mesh->setPlayMode(figure ? kFigureSeconds : kPropSeconds, figure ? 0 : 1);
  }
}

void setUpViewers(Scene& s) {
  if (!s.viewers) return;
  for (const auto& viewer : *s.viewers) {
    viewer->setPlayMode(kViewerSeconds, 1);
    viewer->farPlane = kFarPlane;
  }
}

// No light draws a flare; "VolumLight" becomes the volumetric light in its place in the list.
void setUpLights(Scene& s) {
  if (!s.lights || s.lights->empty()) return;
  const Object3D* beam = s.findObject("VolumLight");
  // A reference to the owning pointer itself, because the beam's slot is given a new object below.
  for (LightPtr& light : *s.lights) {
    light->flareSize = 0.0f;
    light->setPlayMode(kLightSeconds, 1);
    // The flare and play mode above apply to every light; the rest is for the beam alone.
    if (light.get() != beam) continue;
    light->active = 0;
    light->intensity = 0.0f;
    // Worked out while the slot still holds the plain light, as the conversion takes that object
    // over.
    light->range = kVolLightReach * light->direction.length();
    light = convertToVolLight(std::move(light), kVolLightResolution);
    // The cast holds only after the line above has put the volumetric light into the slot.
    static_cast<VolLight&>(*light).setBeamTexture("data\\vollight");
  }
}

// Sets the starting state of objects the code knows by name. It has to follow setUpLights, which
// gives every light a flare size of 0 and a 5 second loop: the other way round, the water light
// would lose its flare and the alarm its own 3.5 second loop.
void setUpSingleObjects(Scene& s) {
  Light& hand = sceneLight(s, "HandLight");
  // Dark only until the first animate, which sets this intensity anew on each call.
  hand.intensity = 0.0f;
  hand.flareSize = 0.0f;
  hand.range = kHandLightRange;
  Light& water = sceneLight(s, "WaterParticle");
  water.flareSize = 5.0f;
  copyName(water.flareTexture, "data\\flare_normal");
  water.glow = 0;
  water.active = 0;
  Light& alarm = sceneLight(s, "AlarmLight");
  alarm.flareSize = 0.0f;
  alarm.active = 1;
  // The alarm is active but has no intensity, so it stays dark until setAlarmLight gives it some.
  alarm.intensity = 0.0f;
  alarm.setPlayMode(kAlarmSeconds, 1);
  Mesh& lightBox = sceneMesh(s, "rectangle01");
  lightBox.lit = 0;
  lightBox.renderPass = 3;
  sceneMesh(s, "TableTop").lit = 0;
  // The two hoses serve as key shapes for morphHose, so they stay in the scene but are not shown.
  // The assignment replaces whatever flags the file gave them.
  s.findObject("hose01")->flags = kFlagHidden;
  s.findObject("hose02")->flags = kFlagHidden;
  // Both figures start at the beginning of their tracks; setAnimationState can then place them by
  // fraction.
  s.findObject("fetus")->setFixedTime(0.0f);
  s.findObject("door")->setFixedTime(0.0f);
  sceneMesh(s, "phone").lit = 0;
  Mesh& box = sceneMesh(s, "WhiteBox");
  box.lit = 0;
  box.texture = -1;
  sceneMesh(s, "eye01").lit = 0;
  sceneMesh(s, "eye02").lit = 0;
  Mesh& bottle = sceneMesh(s, "bottle");
  // The bottle starts whole and opaque; explode later changes its opacity and hides it.
  bottle.opacity = 1.0f;
  bottle.renderPass = 1;
}

// The spray starts with no rate and no room for a particle, so nothing flies until
// setParticleCount raises both. The zero velocity and gravity have to be written out, because
// ParticleSetup's defaults are 100 up and 100 down. Its parent is the hand sprayer.
void setUpSpray(Scene& s) {
  ParticleSystem& spray = particles(s, kSpray);
  spray.addShape(s.findObject("waterParticle"));
  applyParticleSetup(spray,
                     {.rate = 0,
                      .maxCount = 0,
                      .life = 1.0f,
                      .velocitySpread = 30.0f,
                      .positionSpread = 10.0f,
                      .baseVelocity = Vector(0, 0, 0),
                      .gravity = Vector(0, 0, 0),
                      .peakAlpha = 2.0f,
                      .room = kSprayRecords},
                     s.findObject("HandSprayer"));
}

// Makes the smoke lights inactive and gives each its flare. It has to run after setUpLights, which
// would otherwise set the flare sizes back to 0.
void setUpSmokeLights(Scene& s) {
  for (const SmokeLight& puff : kSmokeLights) {
    Light& light = sceneLight(s, puff.name);
    light.active = 0;
    light.flareStrength = puff.strength;
    light.flareSize = puff.size;
    copyName(light.flareTexture, puff.texture);
  }
}

// At 17 puffs a second living about 3 seconds, some 51 would be alive at once, so the limit of 40
// is what holds the smoke down. Gravity has the same sign as the base velocity, so the puffs speed
// up along their path instead of falling back.
void setUpSmoke(Scene& s) {
  ParticleSystem& smoke = particles(s, kSmoke);
  for (const SmokeLight& puff : kSmokeLights) smoke.addShape(s.findObject(puff.name));
  applyParticleSetup(smoke,
                     {.rate = 17.0f,
                      .maxCount = 40,
                      .life = 3.0f,
                      .velocitySpread = 2.0f,
                      .baseVelocity = Vector(0, 5, 0),
                      .gravity = Vector(0, 4, 0),
                      .basePosition = Vector(0, 0, 5),
                      .peakAlpha = 1.7f,
                      .room = kSmokeRecords},
                     s.findObject("cigash"));
  // Set directly because ParticleSetup has no field for it.
  smoke.fadeInTime = 1.0f;
}

// Shards and drops with no parent object. The maximum of 0 keeps the burst empty until explode
// sets both the maximum and the rate, so the rate of 300 given here lasts only until then.
void setUpBurst(Scene& s) {
  ParticleSystem& burst = particles(s, kBurst);
  for (const char* shape : kBurstShapes) burst.addShape(s.findObject(shape));
  applyParticleSetup(burst,
                     {.rate = 300.0f,
                      .maxCount = 0,
                      .life = 3.0f,
                      .velocitySpread = 170.0f,
                      .positionSpread = 50.0f,
                      .baseVelocity = Vector(0, 0, 0),
                      .gravity = Vector(0, -150, 0),
                      .peakAlpha = 3.0f,
                      .room = kBurstRecords},
                     nullptr);
  // The range is symmetric about zero, so pieces may turn either way.
  burst.minSpin = -10.0f;
  burst.maxSpin = 10.0f;
}

// Adds to the value already there, 0.2 becoming 0.35, so it must run exactly once per loaded
// scene.
void liftAmbient(Scene& s) {
  if (!s.meshes) return;
  for (const auto& mesh : *s.meshes)
    for (int c = 0; c < 3; ++c) mesh->ambient[c] += kAmbientLift;
}

// ---- the registered functions -------------------------------------------------------------------

// The hand light flickers with the spray: dark while the spray may carry no drop.
void animate(Scene* scene, float t, void** p) {
  scene->currentViewer = static_cast<std::int32_t>(numberParam(p, 0));
  const int r = demoRand() % 100;
  // With 60 drops and r = 50 the intensity is 50 / 30000 * 60 = 0.1. From 122 drops on, the
  // highest r of 99 passes the cap of 0.4.
  float intensity =
      static_cast<float>(r) / 30000.0f * static_cast<float>(particles(*scene, kSpray).maxCount);
  if (intensity > kHandLightMaximum) intensity = kHandLightMaximum;
  sceneLight(*scene, "HandLight").intensity = intensity;
  // This is the only registered function here that renders, so what the others set shows in a
  // frame only if they run before it.
  renderScene(*scene, t);
}

// Burst amount: particles at most (truncated) and a hundred times that per second; the bottle is
// hidden below an opacity of 0.01.
void explode(Scene* scene, float, void** p) {
  const float amount = numberParam(p, 0);
  ParticleSystem& burst = particles(*scene, kBurst);
  burst.rate = amount * 100.0f;
  // An amount of 2.5 allows 2 particles at a rate of 250 a second; below 1 the maximum is 0.
  burst.maxCount = static_cast<std::int32_t>(amount);
  Mesh& bottle = sceneMesh(*scene, "bottle");
  bottle.opacity = numberParam(p, 1);
  // Assigned on every call, so a later call with a higher opacity brings the bottle back. Any
  // other flag on it is cleared as well.
  bottle.flags = bottle.opacity < 0.01f ? kFlagHidden : 0;
}

// About n drops alive at any time.
void setParticleCount(Scene* scene, float, void** p) {
  ParticleSystem& spray = particles(*scene, kSpray);
  // The hand light's flicker in animate scales with this count too.
  spray.maxCount = static_cast<std::int32_t>(numberParam(p, 0));
  // Taken from the truncated count, so 12.7 gives 12 drops and, with the life of 1 second from
  // setUpSpray, a rate of 12. The life must not be 0.
  spray.rate = static_cast<float>(spray.maxCount) / spray.life;
}

// Every mesh textured with "data\fetus_skin"; translucent skin is drawn without depth writes.
void setSkinColor(Scene* scene, float, void** p) {
  const int skin = getTexture("data\\fetus_skin", 1);
  const float opacity = numberParam(p, 3);
  if (!scene->meshes) return;
  for (const auto& mesh : *scene->meshes) {
    // The skin is recognised by its texture handle rather than by mesh name, so a mesh given
    // another texture is no longer recoloured.
    if (mesh->texture != skin) continue;
    for (int c = 0; c < 3; ++c) mesh->diffuse[c] = numberParam(p, c);
    mesh->opacity = opacity;
    // Chosen anew on each call: 0.99 moves the skin to pass 3, and 1 returns it to pass 0.
    mesh->renderPass = opacity < 1.0f ? 3 : 0;
  }
}

// Only the brightness changes; the light is already active and its tracks keep looping.
void setAlarmLight(Scene* scene, float, void** p) {
  sceneLight(*scene, "AlarmLight").intensity = numberParam(p, 0);
}

// 0 shows the key shape "hose01", 1 "hose02".
void morphHose(Scene* scene, float, void** p) {
  sceneMesh(*scene, "Hose")
      .morph(sceneMesh(*scene, "Hose01"), sceneMesh(*scene, "Hose02"), numberParam(p, 0));
}

// Each count must cover the highest index the function reads: setSkinColor takes its colour from 0
// to 2 and its opacity from 3, hence 4. The last value of animate's entry says that its parameter
// 0 selects the viewer.
const SceneFunctionEntry kSceneFetusFunctions[] = {
    {"animate", animate, 1, 0},
    {"explode", explode, 2},
    {"setParticleCount", setParticleCount, 1},
    {"setSkinColor", setSkinColor, 4},
    {"setAlarmLight", setAlarmLight, 1},
    {"setAnimationState", setAnimationState, 2},
    {"morphHose", morphHose, 1},
};

}  // namespace

// The object list is kept by hand, so a name newly looked up in this scene has to be added there
// for the catalog to know of it.
const SceneTable kSceneFetusTable = {"SceneFetus",
                                     kSceneFetusFunctions,
                                     constructSceneAs<SceneFetus>,
                                     destroySceneAs<SceneFetus>,
                                     {kSceneFile, kSceneFetusObjects, 1}};

// The order matters: the file is loaded before anything is looked up, and the general passes over
// meshes and lights come before the settings of single objects, which override them.
SceneFetus::SceneFetus() {
  registerSceneTable(*this, kSceneFetusTable);
  progress("Loading %s", name);
  load3DScene(kSceneFile, this);
  setUpMeshPlayModes(*this);
  setUpViewers(*this);
  setUpLights(*this);
  setUpSingleObjects(*this);
  // Needed before the spray, smoke and burst are set up, as each of them reaches its system
  // through this list.
  particleSystems = allocParticleSystems(kSystems);
  setUpSpray(*this);
  setUpSmokeLights(*this);
  setUpSmoke(*this);
  setUpBurst(*this);
  liftAmbient(*this);
  finishSceneConstruction(*this, "Fetus");
}
