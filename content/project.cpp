// The project step of zungen (see project.h).

#include "content/project.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "content/music.h"
#include "content/show_files.h"
#include "tools/kvp_codec.h"

namespace {

// Completes the show's JSON with beat times and compiles it. buildProject parses the source,
// checks its length against the music, replaces the ticks, then writes and compiles the same text.
// Its checks end in fail, which never returns, so later steps can rely on them.
[[noreturn]] void fail(const std::string& text) {
  std::fprintf(stderr, "zungen: %s\n", text.c_str());
  std::exit(1);
}

}  // namespace

Bytes buildProject(const std::string& sourceJson, const std::string& outFolder) {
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
  const std::string json = outFolder + "/show.json";
  const std::string text = show.dump(2) + "\n";
  // Written before compiling, so the file named in a compile error exists and holds the text that
  // was rejected.
  writeWholeFile(json, Bytes(text.begin(), text.end()));
  try {
    return compileProject(text, "test.kvp");
  } catch (const KvpError& e) {
    fail(json + ": " + e.what());
  }
}
