// The project file (test.kvp): zuntool's decoder, the player's loader and the way back. A file
// the decoder accepts encodes to the same bytes, and its JSON form (kvp dump) builds to the
// same bytes again (kvp build), as docs/project-format.md promises.

#include <cstdint>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "timeline/part_dispatcher.h"
#include "tools/kvp_codec.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  enterScratchFolder("project");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::uint8_t> bytes(data, data + size);
  try {
    const ProjectRecord project = decodeProject(bytes, "test.kvp");
    if (encodeProject(project) != bytes) disagree("a decoded project encodes to other bytes");
    if (compileProject(projectToJson(project), "test.kvp") != bytes)
      disagree("a dumped project builds to other bytes");
  } catch (const KvpError&) {
  }

  // The player's side, with no scene registered: every call it meets ends the load.
  resetEngine();
  writeBytes("test.kvp", bytes);
  try {
    PartDispatcher dispatcher;
    dispatcher.reloadProject("test.kvp");
  } catch (const FatalError&) {
  }
  return 0;
}
