#include "assets/data_path.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "base/data_name.h"
#include "base/report.h"
#include "base/text.h"

namespace fs = std::filesystem;

namespace {

enum class Want { folder, file };

std::string slashed(const char* name) {
  std::string path = name;
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

bool isA(const fs::path& path, Want want) {
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  if (ec) return false;
  return want == Want::folder ? fs::is_directory(status) : fs::is_regular_file(status);
}

std::string joined(const std::string& folder, const std::string& part) {
  return folder.empty() ? part : folder + "/" + part;
}

// The entry of the folder spelled like part: the exact spelling if it is of the wanted kind,
// otherwise the first case-insensitive match in byte order, so the choice does not depend on
// the order in which the file system lists the folder.
std::optional<std::string> matchComponent(const std::string& folder, const std::string& part,
                                          Want want) {
  if (isA(joined(folder, part), want)) return part;
  std::vector<std::string> candidates;
  std::error_code ec;
  for (fs::directory_iterator it(folder.empty() ? "." : folder, ec), end; !ec && it != end;
       it.increment(ec)) {
    std::string entry = it->path().filename().string();
    if (equalsIgnoringCase(entry.c_str(), part.c_str()) && isA(it->path(), want))
      candidates.push_back(std::move(entry));
  }
  if (candidates.empty()) return std::nullopt;
  return *std::min_element(candidates.begin(), candidates.end());
}

}  // namespace

std::optional<std::string> resolveDataPath(const char* name) {
  if (!staysInDataRoot(name)) return std::nullopt;
  const std::string path = slashed(name);
  if (isA(path, Want::file)) return path;
  const std::vector<std::string> parts = dataNameComponents(name);
  if (parts.empty()) return std::nullopt;
  std::string result;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const Want want = i + 1 < parts.size() ? Want::folder : Want::file;
    std::optional<std::string> found = matchComponent(result, parts[i], want);
    if (!found) return std::nullopt;
    result = joined(result, *found);
  }
  return result;
}

std::string writableDataPath(const char* name) {
  if (!staysInDataRoot(name))
    demoError("Refusing to write \"%s\": file names must stay inside the data folder",
              name ? name : "");
  const std::vector<std::string> parts = dataNameComponents(name);
  std::string result;
  bool matching = true;  // below a missing folder nothing can match
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const Want want = i + 1 < parts.size() ? Want::folder : Want::file;
    std::optional<std::string> found =
        matching ? matchComponent(result, parts[i], want) : std::nullopt;
    if (!found) matching = false;
    result = joined(result, found ? *found : parts[i]);
  }
  return result;
}
