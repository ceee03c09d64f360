#pragma once
// The binary project file (version "0.17"): its records and the one reader that both the
// player (loadProject) and zuntool walk it with, through a bounded cursor over its bytes.
//
// Sections: [constants]  [records]  [reader]

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/byte_cursor.h"
#include "timeline/function_call.h"
#include "timeline/part_dispatcher.h"

// ---- [constants] ----------------------------------------------------------------------------

constexpr char kProjectVersion[] = "0.17";
constexpr char kProjectFileName[] = "test.kvp";
constexpr int kMaxParts = 1000;          // part counts 0 to 999
constexpr int kMaxStringLength = 126;    // the reader stops after 127 characters
constexpr int kMaxParameterString = kParameterStringSize - 1;

// ---- [records] ------------------------------------------------------------------------------
// Every field as stored. Strings are the bytes before the line feed, carriage returns included
// (the player skips them), so a record written back gives the same file.

struct DotRecord {
  double x = 0.0;
  double y = 0.0;
};

struct ParameterRecord {
  std::string name;
  std::int8_t type = 0;
  double constValue = 0.0;
  double sinPeriod = 0.0;
  double sinAmplitude = 0.0;
  double sinOffset = 0.0;
  double sinPhase = 0.0;
  std::vector<DotRecord> dots;
  double min = 0.0;
  double max = 0.0;
  std::string string;
};

struct CallRecord {
  std::string scene;
  std::string function;
  std::vector<ParameterRecord> parameters;
};

struct PartRecord {
  std::string name;
  std::int32_t ignoredInt = 0;
  double pos = 0.0;
  double start = 0.0;
  double length = 0.0;
  std::int8_t track = 0;
  bool ignoredFlag = false;
  bool active = true;
  double speed = 1.0;
  std::vector<CallRecord> calls;
};

struct ProjectRecord {
  std::string version = kProjectVersion;
  std::string executableFileName;
  double startTime = 0.0;
  std::string functionsFileName;
  double leftTime = 0.0;
  double totalTime = 0.0;
  double zoomFactor = 0.0;
  std::string soundFileName;
  std::vector<double> ticks;
  std::vector<PartRecord> parts;
  std::string trailingBytes;  // after the last part; never read by the player
};

// The characters the player keeps of a stored string: carriage returns skipped, up to a NUL.
std::string keptText(const std::string& stored);

// The parameter the player makes of a record: doubles kept as 32-bit floats, names and the
// string value cut to their fields.
void fillParameter(Parameter& parameter, const ParameterRecord& record);

// ---- [reader] -------------------------------------------------------------------------------

// Where the reader is, for messages that name the part and the field.
struct ReadPlace {
  std::size_t offset = 0;  // of the field being read
  std::string where;       // "header", "part 3 \"intro\"", "... call 1 ...", "... parameter 2 ..."
  const char* field = "";
};

// Walks a project file field by field, in file order. The Sink decides what becomes of each
// piece; the reader logs every field as the player does and checks everything the player
// refuses. Sink members:
//   fail(const ReadPlace&, const char* text)   never returns
//   log(const char* text)
//   startTime(double), totalTime(double), soundFile(const char* name), partCount(int)
//   part(int index, const PartRecord&)         the fields up to speed, before its calls
//   callScene(const std::string& stored)       resolved before the function name is read
//   callFunction(const std::string& stored)    resolved before the parameter count is read
//   int parametersRead()                       of the function just bound; -1 when not known
//   parameter(const ParameterRecord&)
//   endParts(std::size_t endOffset)           the offset after the last part
// Strings reach the sink as stored; keptText gives what the player keeps of them. Messages of
// faults the format allows but the player refuses name the place themselves.
template <class Sink>
class ProjectReader {
 public:
  ProjectReader(ByteCursor& in, Sink& sink) : in_(in), sink_(sink) {}

  void read(const char* fileName) {
    ProjectRecord& h = header_;
    place_.where = "header";
    h.version = readString("version");
    if (keptText(h.version) != kProjectVersion)
      fail("Wrong file version. Must be %s\n", kProjectVersion);
    log("start reading %s\n", fileName);
    h.executableFileName = readString("executable file name");
    log("executable file name %s\n", keptText(h.executableFileName).c_str());
    h.startTime = readDouble("start time");
    log("start time %f\n", asStored(h.startTime));
    sink_.startTime(h.startTime);
    h.functionsFileName = readString("functions file name");
    log("functions file name %s\n", keptText(h.functionsFileName).c_str());
    h.leftTime = readDouble("left time");
    log("left time %f\n", h.leftTime);
    h.totalTime = readDouble("total time");
    log("total time %f\n", asStored(h.totalTime));
    sink_.totalTime(h.totalTime);
    h.zoomFactor = readDouble("zoom factor");
    log("zoom factor %f\n", h.zoomFactor);
    h.soundFileName = readString("sound file name");
    const std::string sound = keptText(h.soundFileName);
    if (sound.size() >= 2) {
      log("sound file name %s\n", sound.c_str());
      sink_.soundFile(sound.c_str());
    } else {
      log("no sound file defined\n");
    }
    log("ignored fields successfully read\n");
    readTicks();
    readParts(static_cast<float>(h.startTime));
  }

  // Every header field as stored (its parts went to the sink); complete after read.
  const ProjectRecord& header() const { return header_; }

 private:
  void readTicks() {
    const std::int32_t count = readInt("tick count");
    if (count < 0) fail("header: field tick count is negative (%d)", static_cast<int>(count));
    log("reading %d ticks\n", static_cast<int>(count));
    for (std::int32_t i = 0; i < count; ++i) {
      header_.ticks.push_back(readDouble("tick"));
      log("   %f\n", header_.ticks.back());
    }
    log("ticks successfully read\n");
  }

  void readParts(float startTime) {
    const std::int32_t count = readInt("part count");
    if (count >= kMaxParts) fail("pCount exceeds maximum of %d in PartDispatcher!", kMaxParts);
    if (count < 0) fail("header: field part count is negative (%d)", static_cast<int>(count));
    sink_.partCount(count);
    log("reading %d parts\n", static_cast<int>(count));
    spans_.clear();
    for (int i = 0; i < count; ++i) {
      log("  Part %d\n  =======\n", i + 1);
      readPart(i);
    }
    const int busy = findOverloadedPart(spans_.data(), spans_.size(), startTime);
    if (busy >= 0) {
      place_.where = partPlace(busy, partNames_[busy]);
      place_.field = "pos";
      fail("%s: more than %d parts active at once", place_.where.c_str(), kMaxActiveParts);
    }
    sink_.endParts(in_.position);
    log("project file successfully parsed\n");
  }

  void readPart(int index) {
    PartRecord part;
    place_.where = partPlace(index, "");
    part.name = readString("name");
    place_.where = partPlace(index, keptText(part.name));
    partNames_.resize(index + 1);
    partNames_[index] = keptText(part.name);
    log("    name %s\n", partNames_[index].c_str());
    part.ignoredInt = readInt("ignored int");
    part.pos = readDouble("pos");
    log("    pos %f\n", asStored(part.pos));
    part.start = readDouble("start");
    log("    start %f\n", asStored(part.start));
    part.length = readDouble("length");
    log("    length %f\n", asStored(part.length));
    part.track = static_cast<std::int8_t>(readByte("track"));
    log("    track %d\n", static_cast<int>(part.track));
    part.ignoredFlag = readBool("ignored flag");
    part.active = readBool("active");
    if (!part.active) fail("inactive part found");
    part.speed = readDouble("speed");
    log("    speed %f\n", asStored(part.speed));
    const int callCount = readByte("function call count");
    spans_.push_back({static_cast<float>(part.pos), static_cast<float>(part.length)});
    sink_.part(index, part);
    const std::string partWhere = place_.where;
    for (int c = 0; c < callCount; ++c) readCall(partWhere, c);
  }

  void readCall(const std::string& partWhere, int index) {
    char label[32];
    std::snprintf(label, sizeof label, ", call %d", index + 1);
    place_.where = partWhere + label;
    const std::string storedScene = readString("scene name");
    const std::string scene = keptText(storedScene);
    sink_.callScene(storedScene);
    const std::string storedFunction = readString("function name");
    const std::string function = keptText(storedFunction);
    place_.where += " (" + scene + "." + function + ")";
    sink_.callFunction(storedFunction);
    const int count = readByte("parameter count");
    if (count > kMaxCallValues)
      fail("%s: %d parameters (a function receives at most %d)", place_.where.c_str(), count,
           kMaxCallValues);
    // Scene functions read their leading values unchecked; fewer would hand them nulls.
    const int reads = sink_.parametersRead();
    if (count < reads)
      fail("%s: %d parameters (the function reads %d)", place_.where.c_str(), count, reads);
    const std::string callWhere = place_.where;
    for (int p = 0; p < count; ++p) readParameter(callWhere, function, p);
  }

  void readParameter(const std::string& callWhere, const std::string& function, int index) {
    char label[32];
    std::snprintf(label, sizeof label, ", parameter %d", index + 1);
    place_.where = callWhere + label;
    ParameterRecord p;
    log("      parameter\n");
    p.name = readString("name");
    const std::string name = keptText(p.name);
    place_.where += " \"" + name + "\"";
    log("        name %s\n", name.c_str());
    p.type = static_cast<std::int8_t>(readByte("type"));
    log("        type %d\n", static_cast<int>(p.type));
    if (p.type < kParameterConstant || p.type > kParameterString)
      fail("unknown parameter type at %s.%s", function.c_str(), name.c_str());
    p.constValue = readDouble("const");
    log("        const %f\n", asStored(p.constValue));
    p.sinPeriod = readDouble("sin period");
    log("        sin period %f\n", asStored(p.sinPeriod));
    p.sinAmplitude = readDouble("sin amplitude");
    log("        sin amplitude %f\n", asStored(p.sinAmplitude));
    p.sinOffset = readDouble("sin offset");
    log("        sin offset %f\n", asStored(p.sinOffset));
    p.sinPhase = readDouble("sin phase");
    log("        sin phase %f\n", asStored(p.sinPhase));
    const int dotCount = readByte("dot count");
    log("        %d dots\n", dotCount);
    if (p.type == kParameterLinear && dotCount == 0)
      fail("%s: linear curve without dots", place_.where.c_str());
    for (int d = 0; d < dotCount; ++d) {
      DotRecord dot;
      dot.x = readDouble("dot x");
      dot.y = readDouble("dot y");
      log("          %f %f\n", asStored(dot.x), asStored(dot.y));
      p.dots.push_back(dot);
    }
    p.min = readDouble("min");
    log("        min %f\n", asStored(p.min));
    p.max = readDouble("max");
    log("        max %f\n", asStored(p.max));
    p.string = readString("string");
    const std::string value = keptText(p.string);
    if (value.size() > static_cast<std::size_t>(kMaxParameterString))
      fail("%s: field string has %d characters (at most %d)", place_.where.c_str(),
           static_cast<int>(value.size()), kMaxParameterString);
    log("        string %s\n", value.c_str());
    sink_.parameter(p);
  }

  // ---- field readers ----

  // One item of n bytes, as the file layer's read counts it: 1 when that many remain, else 0
  // and nothing is read.
  std::size_t readItem(void* out, std::size_t n) {
    const std::uint8_t* at = in_.take(n);
    if (!at) return 0;
    std::memcpy(out, at, n);
    return 1;
  }

  void begin(const char* field) {
    place_.field = field;
    place_.offset = in_.position;
  }

  std::string readString(const char* field) {
    begin(field);
    std::string stored;
    int kept = 0;
    for (;;) {
      unsigned char c = 0;
      const std::size_t got = readItem(&c, 1);
      if (got != 1) fail("char != 1 byte (%d read)\n", static_cast<int>(got));
      if (c == '\n') return stored;
      stored.push_back(static_cast<char>(c));
      // The format keeps 127 characters and would misread the rest as the next field.
      if (c != '\r' && ++kept > kMaxStringLength)
        fail("%s: field %s has more than %d characters", place_.where.c_str(), field,
             kMaxStringLength);
    }
  }

  double readDouble(const char* field) {
    begin(field);
    std::uint8_t b[8];
    const std::size_t got = readItem(b, 8);
    if (got != 1) fail("double != 8 bytes (%d read)\n", static_cast<int>(got));
    std::uint64_t bits = 0;
    for (int i = 7; i >= 0; --i) bits = bits << 8 | b[i];
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
  }

  std::int32_t readInt(const char* field) {
    begin(field);
    std::uint8_t b[4];
    const std::size_t got = readItem(b, 4);
    if (got != 1) fail("int != 4 bytes (%d read)\n", static_cast<int>(got));
    std::uint32_t bits = 0;
    for (int i = 3; i >= 0; --i) bits = bits << 8 | b[i];
    return static_cast<std::int32_t>(bits);
  }

  int readByte(const char* field) {
    begin(field);
    std::uint8_t b = 0;
    const std::size_t got = readItem(&b, 1);
    if (got != 1) fail("byte != 1 byte (%d read)\n", static_cast<int>(got));
    return b;
  }

  bool readBool(const char* field) {
    const int b = readByte(field);
    if (b > 1) fail("unknown boolean values\n");
    return b == 1;
  }

  // ---- helpers ----

  static double asStored(double v) { return static_cast<double>(static_cast<float>(v)); }

  static std::string partPlace(int index, const std::string& name) {
    char label[32];
    std::snprintf(label, sizeof label, "part %d", index + 1);
    return name.empty() ? std::string(label) : label + (" \"" + name + "\"");
  }

  void log(const char* text) { sink_.log(text); }
  template <class... Args>
  void log(const char* format, Args... args) {
    char text[512];
    std::snprintf(text, sizeof text, format, args...);
    sink_.log(text);
  }

  [[noreturn]] void fail(const char* text) { sink_.fail(place_, text); }
  template <class... Args>
  [[noreturn]] void fail(const char* format, Args... args) {
    char text[512];
    std::snprintf(text, sizeof text, format, args...);
    sink_.fail(place_, text);
  }

  ByteCursor& in_;
  Sink& sink_;
  ReadPlace place_;
  ProjectRecord header_;
  std::vector<PartSpan> spans_;
  std::vector<std::string> partNames_;
};
