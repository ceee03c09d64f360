#include "base/data_name.h"

#include <algorithm>

namespace {

bool isSeparator(char c) { return c == '\\' || c == '/'; }

// Every component as written, empty ones included.
std::vector<std::string> writtenComponents(const char* name) {
  std::vector<std::string> parts(1);
  for (const char* c = name; *c; ++c) {
    if (isSeparator(*c))
      parts.emplace_back();
    else
      parts.back().push_back(*c);
  }
  return parts;
}

bool namesNothing(const std::string& part) { return part.empty() || part == "."; }

}  // namespace

std::vector<std::string> dataNameComponents(const char* name) {
  std::vector<std::string> parts = name ? writtenComponents(name) : std::vector<std::string>{};
  std::erase_if(parts, namesNothing);
  return parts;
}

bool staysInDataRoot(const char* name) {
  if (!name || !*name || isSeparator(name[0])) return false;
  const std::vector<std::string> parts = writtenComponents(name);
  if (namesNothing(parts.back())) return false;
  return std::none_of(parts.begin(), parts.end(), [](const std::string& p) { return p == ".."; });
}
