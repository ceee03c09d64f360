#pragma once
// zuntool's view of the project file: bytes to records through the player's own reader, records
// back to bytes, and records to and from the JSON text form (docs/project-format.md).

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "timeline/project_file.h"

// Bad input; the text names the place (line and column, or part and field).
struct KvpError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

ProjectRecord decodeProject(const std::vector<std::uint8_t>& bytes, const char* fileName);
std::vector<std::uint8_t> encodeProject(const ProjectRecord& project);

std::string projectToJson(const ProjectRecord& project);
ProjectRecord projectFromJson(const std::string& text);

// The project compiler (`zuntool kvp build`, and zungen): the JSON form to the file's bytes,
// which the player's own reader then checks; KvpError for what it cannot load. `fileName` names
// the project in the reader's messages.
std::vector<std::uint8_t> compileProject(const std::string& jsonText, const char* fileName);
