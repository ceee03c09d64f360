#pragma once
// The .ase tokens the reader understands, in table order, each with its command code and its
// handler. Every other token is ignored. Handlers live in the ase_*.cpp files by topic.

#include <cstdint>

using TokenHandler = void (*)();

struct AseToken {
  const char* token;  // lower case; ends with a blank except "*material_twosided"
  std::uint8_t code;
  TokenHandler handler;
};

// The entry whose token starts the normalised line, or null.
const AseToken* findLineToken(const char* line);
// Per command code, the last table entry with that code (or null).
void buildCodeEntries(const AseToken* entries[256]);

// ---- Handlers -----------------------------------------------------------------------------

// Scene chunk and materials (ase_materials.cpp).
void onScene();
void onSceneFrameSpeed();
void onSceneFirstFrame();
void onSceneLastFrame();
void onSceneTicksPerFrame();
void onComment();
void onMaterialList();
void onMaterial();
void onMaterialDiffuse();
void onMaterialAmbient();
void onMaterialSpecular();
void onMaterialShine();
void onMaterialShineStrength();
void onMaterialTransparency();
void onMaterialTwoSided();
void onMapDiffuse();
void onBitmap();
void onMapType();

// Objects, nodes and meshes (ase_meshes.cpp).
void onGeomObject();
void onHelperObject();
void onHelperClass();
void onNodeName();
void onNodeParent();
void onNodeTm();
void onTmRow0();
void onTmPos();
void onTmScale();
void onMesh();
void onMeshNumVertex();
void onMeshNumFaces();
void onMeshNumTVertex();
void onMeshVertexList();
void onMeshVertex();
void onMeshFaceList();
void onMeshFace();
void onMeshTVertList();
void onMeshTVert();
void onMeshTFaceList();
void onMeshTFace();
void onMaterialRef();
void onSkippedBlock();
void onIgnoredLine();

// Cameras, lights and tracks (ase_tracks.cpp).
void onCameraObject();
void onCameraSettings();
void onCameraFar();
void onCameraFov();
void onLightObject();
void onLightType();
void onLightUseLight();
void onLightSettings();
void onLightColor();
void onLightIntens();
void onLightFalloff();
void onTmAnimation();
void onControlRotTcb();
void onControlRotTrack();
void onControlPosBezier();
void onControlPosTrack();
void onControlScaleBezier();
void onControlScaleTrack();
void onRotationKey();
void onPositionKey();
void onScaleKey();
