// The project step of zungen (see project.h).

#include "content/project.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <spawn.h>
#include <sys/wait.h>

#include "content/music.h"
#include "content/show_files.h"

extern char** environ;

namespace {

[[noreturn]] void fail(const std::string& text) {
  std::fprintf(stderr, "zungen: %s\n", text.c_str());
  std::exit(1);
}

int runProgram(const std::string& program, std::vector<std::string> args) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t child;
  if (posix_spawn(&child, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0)
    fail("cannot start " + program);
  int status = 0;
  if (waitpid(child, &status, 0) != child) fail("lost " + program);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}

}  // namespace

std::string zuntoolBesideUs() {
  std::error_code error;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) fail("cannot find my own folder; name zuntool with --zuntool");
  return (self.parent_path() / "zuntool").string();
}

Bytes buildProject(const std::string& sourceJson, const std::string& outFolder,
                   const std::string& zuntool) {
  Bytes source = readWholeFile(sourceJson);
  nlohmann::ordered_json show;
  try {
    show = nlohmann::ordered_json::parse(source.begin(), source.end());
  } catch (const nlohmann::json::exception& e) {
    fail(sourceJson + ": " + e.what());
  }
  if (!show.is_object() || !show.contains("totalTime") || !show["totalTime"].is_number())
    fail(sourceJson + ": no totalTime");
  double total = show["totalTime"].get<double>();
  if (total > kMusicSeconds) fail(sourceJson + ": the show is longer than its music");
  show["ticks"] = beatTimes(total);

  std::filesystem::create_directories(outFolder);
  std::string json = outFolder + "/show.json", kvp = outFolder + "/test.kvp";
  std::string text = show.dump(2) + "\n";
  writeWholeFile(json, Bytes(text.begin(), text.end()));
  if (runProgram(zuntool, {"kvp", "build", json, kvp}) != 0)
    fail("zuntool kvp build failed on " + json);
  return readWholeFile(kvp);
}
