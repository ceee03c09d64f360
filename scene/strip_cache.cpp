/*
 * Saves the fans, strips and solos of a scene's meshes to a file and takes them back at a later
 * start if they still fit. Scene::loadOrBuildStrips drives it: it reads and checks the file, and
 * on any problem builds the strips and writes a new file. Either way the meshes are oriented
 * afterwards. The meshes need their vertices, positions and texture vertices before this runs,
 * because the check compares the file's indices with them.
 */
#include "scene/strip_cache.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "assets/atomic_file.h"
#include "assets/data_path.h"
#include "assets/pak.h"
#include "base/byte_cursor.h"
#include "base/report.h"
#include "scene/strip_faces.h"

namespace {

// Exempt from the range check in listsProblem, since it marks a corner without a texture vertex.
constexpr std::uint32_t kNoTexture = 0xFFFFFFFF;  // a corner's texture index -1

// ---- Writing -----------------------------------------------------------------------------

void put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  // Lowest byte first, whatever the machine's byte order, to match get32le: 0x01020304 is written
  // as 04 03 02 01.
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// Writes the number of lists, then for each list its corner count n and n pairs of vertex and
// texture index. A fan of 5 vertices takes 4 + 5 * 8 = 44 bytes.
void putLists(std::vector<std::uint8_t>& out, const std::vector<IndexList>* lists,
              const std::vector<IndexList>& textures) {
  // Absent lists give the same bytes as an empty set, so after reading they come back present but
  // empty.
  if (!lists) {
    put32(out, 0);
    return;
  }
  put32(out, static_cast<std::uint32_t>(lists->size()));
  for (std::size_t l = 0; l < lists->size(); ++l) {
    const IndexList& list = (*lists)[l];
    const IndexList* texture = l < textures.size() ? &textures[l] : nullptr;
    // Entry 0 is the count, not a corner, so n comes from the list's size. The test for empty
    // keeps 0 - 1 from wrapping round to a huge number.
    const std::size_t n = list.empty() ? 0 : list.size() - 1;
    put32(out, static_cast<std::uint32_t>(n));
    for (std::size_t j = 1; j <= n; ++j) {
      put32(out, list[j]);
      put32(out, texture && j < texture->size() ? (*texture)[j] : kNoTexture);
    }
  }
}

// ---- Reading -----------------------------------------------------------------------------

// A count of items of at least `itemBytes` each that the rest of the file can hold.
bool getCount(ByteCursor& in, std::size_t itemBytes, std::uint32_t& count) {
  // Dividing avoids the overflow that count * itemBytes could have. With 20 bytes left and 8 per
  // item, a count of 2 passes and 3 fails, before the caller allocates anything for it.
  return in.get32le(count) && count <= in.remaining() / itemBytes;
}

bool getLists(ByteCursor& in, std::vector<IndexList>& lists, std::vector<IndexList>& textures) {
  std::uint32_t count = 0;
  // Even an empty list takes 4 bytes, its own count, so 4 is the least size of an item here.
  if (!getCount(in, 4, count)) return false;
  lists.resize(count);
  textures.resize(count);
  for (std::uint32_t l = 0; l < count; ++l) {
    std::uint32_t n = 0;
    if (!getCount(in, 8, n)) return false;
    IndexList& list = lists[l];
    IndexList& texture = textures[l];
    // Sets entry 0 to n, the form the builder gives its lists; the loop below overwrites the other
    // entries. The texture list has 0 in that place.
    list.assign(n + 1, n);
    texture.assign(n + 1, 0);
    for (std::uint32_t j = 1; j <= n; ++j) {
      in.get32le(list[j]);  // the count check above guarantees the bytes
      in.get32le(texture[j]);
    }
  }
  return true;
}

bool getMesh(ByteCursor& in, StripData& data) {
  if (!getLists(in, data.fans, data.fanTextureIndices)) return false;
  if (!getLists(in, data.strips, data.stripTextureIndices)) return false;
  std::uint32_t solos = 0;
  // A solo is three vertex indices of 4 bytes.
  if (!getCount(in, 12, solos)) return false;
  data.solos.resize(3 * static_cast<std::size_t>(solos));
  for (std::uint32_t& v : data.solos) in.get32le(v);
  return true;
}

// ---- Checking ----------------------------------------------------------------------------

std::string listsProblem(const Mesh& mesh, const char* kind, const std::vector<IndexList>& lists,
                         const std::vector<IndexList>& textures) {
  // A vertex must exist both in the mesh and in the flat positions, which hold three numbers per
  // vertex. If positions were still empty, the limit would be 0 and any index would be refused.
  const std::size_t vertices = std::min(mesh.vertices.size(), mesh.positions.size() / 3);
  for (std::size_t l = 0; l < lists.size(); ++l) {
    // Fewer than three vertices make no triangle. Entry 0 exists even for an empty list, because
    // getLists allocates n + 1 entries.
    if (lists[l][0] < 3)
      return std::string("a ") + kind + " of " + std::to_string(lists[l][0]) + " vertices";
    for (std::size_t j = 1; j < lists[l].size(); ++j) {
      if (lists[l][j] >= vertices)
        return "vertex " + std::to_string(lists[l][j]) + " beyond its " + std::to_string(vertices) +
               " vertices";
      const std::uint32_t t = textures[l][j];
      if (t != kNoTexture && t >= mesh.textureVertices.size())
        return "texture vertex " + std::to_string(t) + " beyond its " +
               std::to_string(mesh.textureVertices.size());
    }
  }
  return "";
}

std::string meshProblem(const Mesh& mesh, const StripData& data) {
  std::string problem = listsProblem(mesh, "fan", data.fans, data.fanTextureIndices);
  if (problem.empty()) problem = listsProblem(mesh, "strip", data.strips, data.stripTextureIndices);
  // Runs last, so the coverage check sees fans and strips whose indices have already passed the
  // range checks.
  if (problem.empty()) problem = stripCoverageProblem(mesh, data);
  return problem.empty() ? "" : std::string("mesh ") + mesh.name + ": " + problem;
}

// ---- The file ----------------------------------------------------------------------------

void attach(Mesh& mesh, StripData& data) {
  // The counts are taken before the moves, which leave the source lists without their contents.
  mesh.fanCount = static_cast<std::uint32_t>(data.fans.size());
  mesh.fans = std::move(data.fans);
  mesh.fanTextureIndices = std::move(data.fanTextureIndices);
  mesh.stripCount = static_cast<std::uint32_t>(data.strips.size());
  mesh.strips = std::move(data.strips);
  mesh.stripTextureIndices = std::move(data.stripTextureIndices);
  mesh.soloCount = static_cast<std::uint32_t>(data.solos.size() / 3);
  mesh.solos = std::move(data.solos);
}

// True when the cache was read and fits; logs what happened either way.
bool readStripCache(Scene& scene, const char* file) {
  std::vector<std::uint8_t> bytes;
  if (!pakReadWholeFile(file, bytes)) {
    demoLog("strip cache %s not found, building the strips\n", file);
    return false;
  }
  std::vector<StripData> meshes;
  // Decoding fills a local vector, so a file that turns out not to fit leaves the scene's meshes
  // untouched.
  const std::string problem = decodeStripCache(bytes, scene, meshes);
  if (!problem.empty()) {
    demoLog("strip cache %s does not fit scene %s (%s), building the strips again\n", file,
            scene.name, problem.c_str());
    return false;
  }
  // A successful decode gives one entry per mesh in scene order. Without a mesh list there are no
  // entries, and the absent list is not accessed.
  for (std::size_t m = 0; m < meshes.size(); ++m) attach(*(*scene.meshes)[m], meshes[m]);
  demoLog("strip cache %s read\n", file);
  return true;
}

// A loose file, written to a temporary file and renamed into place. A missing data folder is
// made first, as for the twins (an archive-only show has none); a folder that cannot be written
// keeps the built strips without a file.
void writeStripCache(const Scene& scene, const char* file) {
  const std::vector<std::uint8_t> bytes = encodeStripCache(scene);
  const std::filesystem::path path = writableDataPath(file);
  // A failure here needs no handling of its own: the write below then fails and is logged.
  std::error_code ignored;
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ignored);
  if (atomicFileWrite(path.string(), bytes.data(), bytes.size()))
    demoLog("strip cache %s written\n", file);
  else
    demoLog("strip cache %s not written: %s\n", file, std::strerror(errno));
}

}  // namespace

// The file has no header, mesh names or mesh count; meshes are told apart by their order alone. A
// mesh without strip data still takes 12 bytes, its three zero counts, so the meshes after it keep
// their place.
std::vector<std::uint8_t> encodeStripCache(const Scene& scene) {
  std::vector<std::uint8_t> out;
  if (!scene.meshes) return out;
  for (const auto& entry : *scene.meshes) {
    const Mesh& mesh = *entry;
    putLists(out, mesh.fans ? &*mesh.fans : nullptr, mesh.fanTextureIndices);
    putLists(out, mesh.strips ? &*mesh.strips : nullptr, mesh.stripTextureIndices);
    const std::size_t solos = mesh.solos ? mesh.solos->size() / 3 : 0;
    put32(out, static_cast<std::uint32_t>(solos));
    for (std::size_t i = 0; i < 3 * solos; ++i) put32(out, (*mesh.solos)[i]);
  }
  return out;
}

// Returns an empty string when the file fits, otherwise the reason. After a problem, meshes may be
// partly filled and must not be used.
std::string decodeStripCache(const std::vector<std::uint8_t>& bytes, const Scene& scene,
                             std::vector<StripData>& meshes) {
  const std::size_t count = scene.meshes ? scene.meshes->size() : 0;
  meshes.assign(count, {});
  ByteCursor in{bytes.data(), bytes.size(), 0};
  for (std::size_t m = 0; m < count; ++m)
    if (!getMesh(in, meshes[m]))
      return "it ends within the data of mesh " + std::to_string(m + 1) + " of " +
             std::to_string(count);
  // Bytes left over mean the file was written for other meshes, even if those read so far parsed
  // well.
  if (in.remaining() > 0)
    return "it holds more than the data of the scene's " + std::to_string(count) + " meshes";
  for (std::size_t m = 0; m < count; ++m) {
    std::string problem = meshProblem(*(*scene.meshes)[m], meshes[m]);
    if (!problem.empty()) return problem;
  }
  return "";
}

void Scene::loadOrBuildStrips() {
  demoWarning("Scene %s tries to open data\\%s.kvf. Delete it now, if not valid!", name, name);
  // A name of 31 characters gives 5 + 31 + 4 characters and the terminator, 41 of the 48 bytes.
  char file[kSceneNameSize + 16];
  std::snprintf(file, sizeof file, "data\\%s.kvf", name);
  if (!readStripCache(*this, file)) {
    // buildStrips passes over meshes without faces, so strip data they already had would otherwise
    // stay.
    if (meshes)
      for (const auto& mesh : *meshes) mesh->clearStripData();
    // Both passes are needed: the first sets the counts, which the second leaves alone, and the
    // second moves in the lists themselves.
    buildStrips(0);
    buildStrips(1);
    // Written before orientStrips, so the file holds the lists as built, and lists read from it go
    // through the same orientation step below as fresh ones.
    writeStripCache(*this, file);
  }
  if (meshes)
    for (const auto& mesh : *meshes) orientStrips(*mesh);
}
