#pragma once
// The show that the build generated (build/show, build/play) as the content tests see it.

#include <filesystem>
#include <map>
#include <string>

inline const std::filesystem::path kShowDir = std::filesystem::path(ZUN_BINARY_DIR) / "show";
inline const std::filesystem::path kPlayDir = std::filesystem::path(ZUN_BINARY_DIR) / "play";
inline const std::filesystem::path kZungen = std::filesystem::path(ZUN_BINARY_DIR) / "zungen";
inline const std::filesystem::path kZuntool = std::filesystem::path(ZUN_BINARY_DIR) / "zuntool";

// Every file below `root`, by its path relative to it, with its bytes.
std::map<std::string, std::string> readTree(const std::filesystem::path& root);

// Runs a command line through the shell; its exit status.
int runCommand(const std::string& commandLine);

// Width and height of a texture file (.jpg or .bmp); false when the file cannot be read.
struct PictureHeader {
  int width = 0;
  int height = 0;
  int bitsPerPixel = 0;  // BMP: 8 or 24; JPEG: 8 * channels
  int compression = 0;   // BMP only
  int infoSize = 0;      // BMP only
};
bool readPictureHeader(const std::string& fileName, const std::string& bytes,
                       PictureHeader& header);
