// The pieces of the project reader that zuntool shares without the player's loader.

#include "timeline/project_file.h"

std::string keptText(const std::string& stored) {
  std::string kept;
  for (char c : stored) {
    if (c == '\0') break;
    if (c != '\r') kept.push_back(c);
  }
  return kept;
}
