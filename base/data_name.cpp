/*
 * Splits names at both kinds of separator: two functions return the components as strings, while
 * the check makes the same split by pointer and stops at the first forbidden component.
 */
#include "base/data_name.h"

#include <algorithm>

bool isNameSeparator(char c) { return c == '\\' || c == '/'; }

std::vector<std::string> writtenComponents(const char* name) {
  // Starting with one empty component makes "a//b" give "a", "", "b", and "" give a single empty
  // component.
  std::vector<std::string> parts(1);
  for (const char* c = name; *c; ++c) {
    if (isNameSeparator(*c))
      parts.emplace_back();
    else
      parts.back().push_back(*c);
  }
  return parts;
}

namespace {

bool namesNothing(const std::string& part) { return part.empty() || part == "."; }

}  // namespace

std::vector<std::string> dataNameComponents(const char* name) {
  // writtenComponents dereferences its argument, so null must become an empty list here.
  std::vector<std::string> parts = name ? writtenComponents(name) : std::vector<std::string>{};
  std::erase_if(parts, namesNothing);
  return parts;
}

// Walks the components in place: it runs for every file the show opens, so it takes no memory.
bool staysInDataRoot(const char* name) {
  if (!name || !*name || isNameSeparator(name[0])) return false;
  const char* part = name;
  for (const char* c = name;; ++c) {
    // The final NUL ends a component as a separator does, so "a/.." is still caught below.
    if (*c && !isNameSeparator(*c)) continue;
    const std::size_t length = static_cast<std::size_t>(c - part);
    if (length == 2 && part[0] == '.' && part[1] == '.') return false;
    if (!*c) return length > 0 && !(length == 1 && part[0] == '.');
    part = c + 1;
  }
}
