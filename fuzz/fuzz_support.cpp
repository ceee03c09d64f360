/*
 * Gives each target a private working directory, writes inputs into it and puts the engine back to
 * its start between inputs. enterScratchFolder comes first, because the other paths are relative
 * to that folder. Trouble with the harness's own files aborts at once and is not thrown as
 * FatalError, which targets take for a normal refusal.
 */
#include "fuzz/fuzz_support.h"

#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "assets/data_path.h"
#include "assets/pak.h"
#include "assets/zip_stream.h"
#include "base/report.h"
#include "scenefile/scene_loader.h"
#include "texture/texture.h"

void enterScratchFolder(const char* target) {
  std::string pattern = (std::filesystem::temp_directory_path() / "zunfuzz-").string();
  pattern += target;
  pattern += "-XXXXXX";
  // mkdtemp replaces the six X characters in place, so pattern holds the real folder name when
  // chdir uses it.
  if (!mkdtemp(pattern.data()) || chdir(pattern.c_str()) != 0) {
    std::perror("zun fuzz: scratch folder");
    std::abort();
  }
  // Gone at exit; a crash leaves it for a look at the files.
  static const std::string folder = pattern;
  // The handler captures nothing, so the name has to be static; being constructed before the
  // registration, it is still alive when the handler runs.
  std::atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  });
}

void writeBytes(const std::string& path, const std::uint8_t* data, std::size_t size) {
  const std::filesystem::path file(path);
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  if (!out) {
    std::fprintf(stderr, "zun fuzz: cannot write %s\n", path.c_str());
    std::abort();
  }
}

void writeBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  writeBytes(path, bytes.data(), bytes.size());
}

void resetEngine() {
  pakExit();
  zipStreamReset();
  sceneFileReset();
  textureManagerReset();
  reportReset();
  forgetDataPaths();
  // Opened last, after the old state is dropped; the archive target writes zun.pak before calling
  // resetEngine for this reason.
  pakInit("zun.pak");
}

void disagree(const char* format, ...) {
  std::fprintf(stderr, "zun fuzz: paths disagree: ");
  va_list args;
  va_start(args, format);
  std::vfprintf(stderr, format, args);
  va_end(args);
  std::fputc('\n', stderr);
  std::abort();
}
