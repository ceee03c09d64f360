// Sections: [bytes to records]  [records to bytes]  [records to JSON]  [JSON to records]

#include "tools/kvp_codec.h"

#include <cinttypes>
#include <cmath>
#include <cstring>
#include <limits>
#include <nlohmann/json.hpp>

#include "scenes/scene_catalog.h"

using Json = nlohmann::ordered_json;

// ---- [bytes to records] -------------------------------------------------------------------

namespace {

// Stored strings are bytes; each byte becomes the character of the same number (Latin-1), so
// any file survives the round trip and ASCII reads as itself.
std::string latin1ToUtf8(const std::string& bytes) {
  std::string text;
  for (unsigned char c : bytes) {
    if (c < 0x80) {
      text.push_back(static_cast<char>(c));
    } else {
      // A byte from 0x80 up takes two bytes in UTF-8: its top two bits go into the lead byte and
      // its low six into the second, so E9 becomes C3 A9.
      text.push_back(static_cast<char>(0xC0 | c >> 6));
      text.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return text;
}


// Collects the records the reader hands over; a fault becomes a KvpError naming the place.
struct RecordSink {
  // Both members are references, so the record and the bytes must outlive the sink.
  ProjectRecord& project;
  const std::vector<std::uint8_t>& bytes;

  [[noreturn]] void fail(const ReadPlace& place, const char* text) {
    const std::string at = " (byte " + std::to_string(place.offset) + ")";
    // A text that already opens with the place only gets the byte offset added; any other is
    // prefixed with the place and the field.
    std::string message = std::strncmp(text, place.where.c_str(), place.where.size()) == 0
                              ? text + at
                              : place.where + ", field " + place.field + at + ": " + text;
    while (!message.empty() && message.back() == '\n') message.pop_back();
    // Converted as a whole, so stored bytes above 0x7F that reach the message still come out as
    // valid UTF-8.
    throw KvpError(latin1ToUtf8(message));
  }
  void log(const char*) {}
  // The header values are not collected here, because decodeProject takes the whole header from
  // the reader once reading is over.
  void startTime(double) {}
  void totalTime(double) {}
  void soundFile(const char*) {}
  void partCount(int count) { project.parts.reserve(static_cast<std::size_t>(count)); }
  void part(int, const PartRecord& part) { project.parts.push_back(part); }
  // Opens a new call in the latest part, so a part must have been added before. The function name
  // and parameters that follow go to this last call.
  void callScene(const std::string& stored) {
    project.parts.back().calls.emplace_back();
    project.parts.back().calls.back().scene = stored;
  }
  void callFunction(const std::string& stored) {
    project.parts.back().calls.back().function = stored;
  }
  // Looks up the call being read in the catalog, so its scene and function names must both have
  // arrived. The lookup uses the names as keptText shortens them, while the record keeps the
  // stored bytes.
  int parametersRead() const {
    const CallRecord& call = project.parts.back().calls.back();
    return catalogParameterCount(keptText(call.scene).c_str(), keptText(call.function).c_str());
  }
  void parameter(const ParameterRecord& p) {
    project.parts.back().calls.back().parameters.push_back(p);
  }
  // Keeps what follows the last part, from offset end onwards, so that encodeProject can write it
  // back. An end equal to the size leaves nothing.
  void endParts(std::size_t end) {
    project.trailingBytes.assign(bytes.begin() + static_cast<std::ptrdiff_t>(end), bytes.end());
  }
};

}  // namespace

// The second decoding is run only for the KvpError it may throw; its record is dropped. Faults in
// the JSON and in the finished bytes therefore reach the caller as the same type.
std::vector<std::uint8_t> compileProject(const std::string& jsonText, const char* fileName) {
  std::vector<std::uint8_t> bytes = encodeProject(projectFromJson(jsonText));
  decodeProject(bytes, fileName);  // the player's own reader refuses what it cannot load
  return bytes;
}

// The sink gathers parts and trailing bytes while the reader keeps the header, and the two are
// joined at the end. Since the sink's fail throws, a reported fault never leads to a half-filled
// record being returned.
ProjectRecord decodeProject(const std::vector<std::uint8_t>& bytes, const char* fileName) {
  ProjectRecord project;
  ByteCursor in{bytes.data(), bytes.size(), 0};
  RecordSink sink{project, bytes};
  ProjectReader<RecordSink> reader(in, sink);
  reader.read(fileName);
  // Set aside first, because assigning the header below replaces the whole record, parts and
  // trailing bytes included.
  std::vector<PartRecord> parts = std::move(project.parts);
  std::string trailing = std::move(project.trailingBytes);
  project = reader.header();
  project.parts = std::move(parts);
  project.trailingBytes = std::move(trailing);
  return project;
}

// ---- [records to bytes] -------------------------------------------------------------------

namespace {

// Appends fields to one growing buffer. Numbers are split by shifts, lowest byte first, so the
// layout does not depend on the host's byte order.
struct ByteWriter {
  std::vector<std::uint8_t> out;

  // The line feed is the only mark of a string's end, so s must hold none itself. An empty string
  // is stored as that single byte.
  void string(const std::string& s) {
    out.insert(out.end(), s.begin(), s.end());
    out.push_back('\n');
  }
  void int32(std::int32_t v) {
    // Made unsigned so that the shifts work on plain bits: -2 is written as FE FF FF FF.
    const auto bits = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
  }
  void float64(double v) {
    std::uint64_t bits;
    // Copies the bit pattern, not the value, so NaN bits and negative zero are kept. 1.0 is
    // written as six zero bytes, then F0 3F.
    std::memcpy(&bits, &v, sizeof bits);
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
  }
  // Keeps the low eight bits, so -1 is stored as FF. A count passed here must be at most 255; 300
  // would be stored as 44.
  void byte(int v) { out.push_back(static_cast<std::uint8_t>(v)); }
};

// Order and width of the fields are the file layout. There are no tags to find a field by, so a
// change made here and not in the reader shifts everything after it.
void writeParameter(ByteWriter& w, const ParameterRecord& p) {
  w.string(p.name);
  w.byte(p.type);
  w.float64(p.constValue);
  w.float64(p.sinPeriod);
  w.float64(p.sinAmplitude);
  w.float64(p.sinOffset);
  w.float64(p.sinPhase);
  w.byte(static_cast<int>(p.dots.size()));
  for (const DotRecord& dot : p.dots) {
    w.float64(dot.x);
    w.float64(dot.y);
  }
  w.float64(p.min);
  w.float64(p.max);
  w.string(p.string);
}

void writePart(ByteWriter& w, const PartRecord& part) {
  w.string(part.name);
  // The ignored fields are written as well, so their values survive a trip through the records.
  w.int32(part.ignoredInt);
  w.float64(part.pos);
  w.float64(part.start);
  w.float64(part.length);
  w.byte(part.track);
  w.byte(part.ignoredFlag);
  w.byte(part.active);
  w.float64(part.speed);
  // Each count stands before its items, in one byte: calls in the part, then parameters in each
  // call. Ticks and parts use 32-bit counts instead.
  w.byte(static_cast<int>(part.calls.size()));
  for (const CallRecord& call : part.calls) {
    w.string(call.scene);
    w.string(call.function);
    w.byte(static_cast<int>(call.parameters.size()));
    for (const ParameterRecord& p : call.parameters) writeParameter(w, p);
  }
}

}  // namespace

std::vector<std::uint8_t> encodeProject(const ProjectRecord& project) {
  ByteWriter w;
  w.string(project.version);
  w.string(project.executableFileName);
  w.float64(project.startTime);
  w.string(project.functionsFileName);
  w.float64(project.leftTime);
  w.float64(project.totalTime);
  w.float64(project.zoomFactor);
  w.string(project.soundFileName);
  w.int32(static_cast<std::int32_t>(project.ticks.size()));
  for (double tick : project.ticks) w.float64(tick);
  w.int32(static_cast<std::int32_t>(project.parts.size()));
  for (const PartRecord& part : project.parts) writePart(w, part);
  // Written without a length, since they run to the end of the file; nothing may be written after
  // them.
  w.out.insert(w.out.end(), project.trailingBytes.begin(), project.trailingBytes.end());
  return w.out;
}

// ---- [records to JSON] --------------------------------------------------------------------

namespace {

// Indexed by the stored type number, so the order is part of the format. parameterType searches
// the same table to get the number back.
const char* const kTypeNames[] = {"constant", "linear", "spline", "sine", "string"};

// JSON has no NaN or infinity: those are written as the 16 hex digits of their bits.
Json doubleJson(double v) {
  if (std::isfinite(v)) return v;
  std::uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  char text[24];
  std::snprintf(text, sizeof text, "0x%016" PRIx64, bits);
  return text;
}

// Two digits for each byte, high half first, so a byte of value 10 gives "0a". bytesFromHex is the
// reverse.
std::string hexBytes(const std::string& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string hex;
  for (unsigned char c : bytes) {
    hex.push_back(digits[c >> 4]);
    hex.push_back(digits[c & 15]);
  }
  return hex;
}

// p.type picks a name from kTypeNames, so it must be 0 to 4.
Json parameterJson(const ParameterRecord& p) {
  // Made an array explicitly, because a default Json is null: a parameter without dots must give
  // [], or reading the text back would refuse it.
  Json dots = Json::array();
  for (const DotRecord& dot : p.dots)
    dots.push_back(Json::array({doubleJson(dot.x), doubleJson(dot.y)}));
  return Json{{"name", latin1ToUtf8(p.name)},
              {"type", kTypeNames[p.type]},
              {"const", doubleJson(p.constValue)},
              {"sinPeriod", doubleJson(p.sinPeriod)},
              {"sinAmplitude", doubleJson(p.sinAmplitude)},
              {"sinOffset", doubleJson(p.sinOffset)},
              {"sinPhase", doubleJson(p.sinPhase)},
              {"dots", dots},
              {"min", doubleJson(p.min)},
              {"max", doubleJson(p.max)},
              {"string", latin1ToUtf8(p.string)}};
}

Json partJson(const PartRecord& part) {
  Json calls = Json::array();
  for (const CallRecord& call : part.calls) {
    Json parameters = Json::array();
    for (const ParameterRecord& p : call.parameters) parameters.push_back(parameterJson(p));
    calls.push_back(Json{{"scene", latin1ToUtf8(call.scene)},
                         {"function", latin1ToUtf8(call.function)},
                         {"parameters", parameters}});
  }
  // The ordered Json type keeps keys as inserted, so this list also sets the order of the fields
  // in the text.
  return Json{{"name", latin1ToUtf8(part.name)},
              {"ignoredInt", part.ignoredInt},
              {"pos", doubleJson(part.pos)},
              {"start", doubleJson(part.start)},
              {"length", doubleJson(part.length)},
              {"track", part.track},
              {"ignoredFlag", part.ignoredFlag},
              {"active", part.active},
              {"speed", doubleJson(part.speed)},
              {"calls", calls}};
}

}  // namespace

std::string projectToJson(const ProjectRecord& project) {
  Json ticks = Json::array();
  for (double tick : project.ticks) ticks.push_back(doubleJson(tick));
  Json parts = Json::array();
  for (const PartRecord& part : project.parts) parts.push_back(partJson(part));
  Json root{{"version", latin1ToUtf8(project.version)},
            {"executableFileName", latin1ToUtf8(project.executableFileName)},
            {"startTime", doubleJson(project.startTime)},
            {"functionsFileName", latin1ToUtf8(project.functionsFileName)},
            {"leftTime", doubleJson(project.leftTime)},
            {"totalTime", doubleJson(project.totalTime)},
            {"zoomFactor", doubleJson(project.zoomFactor)},
            {"soundFileName", latin1ToUtf8(project.soundFileName)},
            {"ticks", ticks},
            {"parts", parts}};
  // Left out when empty; projectFromJson takes a missing field as no bytes.
  if (!project.trailingBytes.empty()) root["trailingBytes"] = hexBytes(project.trailingBytes);
  // dump throws on invalid UTF-8, which is why stored strings go through latin1ToUtf8 before they
  // get here.
  return root.dump(2) + "\n";
}

// ---- [JSON to records] --------------------------------------------------------------------

namespace {

// One JSON object being read, with the path that messages name and a check of its keys.
struct JsonObject {
  // Only a reference, so the parsed document must outlive this object; projectFromJson holds it in
  // root for the whole read.
  const Json& json;
  std::string where;

  JsonObject(const Json& value, std::string path) : json(value), where(std::move(path)) {
    if (!json.is_object()) throw KvpError(where + ": expected an object");
  }

  [[noreturn]] void fail(const char* key, const std::string& text) const {
    throw KvpError(where + ", field \"" + key + "\": " + text);
  }

  // Fields are optional, so a misspelt one would otherwise just take its default unnoticed; here
  // "sped" for "speed" is an error.
  void allowOnly(std::initializer_list<const char*> keys) const {
    for (auto it = json.begin(); it != json.end(); ++it) {
      bool known = false;
      for (const char* key : keys) known = known || it.key() == key;
      if (!known) throw KvpError(where + ": unknown field \"" + it.key() + "\"");
    }
  }

  // A null pointer means the key is absent, and the readers below then use their default. A key
  // whose value is JSON null does give a pointer and fails their type checks.
  const Json* find(const char* key) const {
    auto it = json.find(key);
    return it == json.end() ? nullptr : &*it;
  }

  double number(const char* key, double fallback) const {
    const Json* v = find(key);
    return v ? toDouble(key, *v) : fallback;
  }

  // Takes the value apart from its key, so that entries inside "dots" and "ticks" can use it too,
  // with the key serving the message.
  double toDouble(const char* key, const Json& v) const {
    if (v.is_number()) return v.get<double>();
    if (v.is_string()) {
      const std::string s = v.get<std::string>();
      std::uint64_t bits = 0;
      int used = 0;
      // The length refuses short forms such as "0x1", and %n shows how far the scan came: with a g
      // as the last character it stops at 17.
      if (s.size() == 18 && std::sscanf(s.c_str(), "0x%16" SCNx64 "%n", &bits, &used) == 1 &&
          used == 18) {
        double d;
        std::memcpy(&d, &bits, sizeof d);
        return d;
      }
    }
    fail(key, "expected a number (or \"0x\" and 16 hex digits of its bits)");
  }

  long long integer(const char* key, long long fallback, long long low, long long high) const {
    const Json* v = find(key);
    if (!v) return fallback;
    // 3.0 is refused too, because the parser keeps it as a floating-point number.
    if (!v->is_number_integer()) fail(key, "expected a whole number");
    // Numbers too large for long long are held unsigned and would turn negative when read as
    // signed: 18446744073709551615 would become -1 and pass a range of -128 to 127. They are
    // compared unsigned first, which needs high to be zero or more.
    const auto highest = static_cast<unsigned long long>(high);
    if (v->is_number_unsigned() && v->get<unsigned long long>() > highest)
      fail(key, v->dump() + " is outside " + std::to_string(low) + " to " + std::to_string(high));
    const long long n = v->get<long long>();
    if (n < low || n > high)
      fail(key, std::to_string(n) + " is outside " + std::to_string(low) + " to " +
                    std::to_string(high));
    return n;
  }

  bool boolean(const char* key, bool fallback) const {
    const Json* v = find(key);
    if (!v) return fallback;
    if (!v->is_boolean()) fail(key, "expected true or false");
    return v->get<bool>();
  }

  // Characters U+0000 to U+00FF, one byte each; no line feed, which would end the field.
  std::string text(const char* key) const {
    const Json* v = find(key);
    if (!v) return "";
    if (!v->is_string()) fail(key, "expected a string");
    const std::string utf8 = v->get<std::string>();
    std::string bytes;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
      const auto c = static_cast<unsigned char>(utf8[i]);
      if (c < 0x80) {
        bytes.push_back(static_cast<char>(c));
      } else if ((c == 0xC2 || c == 0xC3) && i + 1 < utf8.size()) {
        // C2 and C3 are the lead bytes of U+0080 to U+00FF. The lead gives the top two bits and
        // the next byte, consumed by ++i, the low six: C3 A9 becomes E9.
        bytes.push_back(static_cast<char>((c & 0x03) << 6 | (utf8[++i] & 0x3F)));
      } else {
        fail(key, "holds a character beyond U+00FF, which the file cannot store");
      }
    }
    if (bytes.find('\n') != std::string::npos) fail(key, "holds a line feed, which ends a string");
    return bytes;
  }

  const Json& array(const char* key, std::size_t maxSize) const {
    // Static, so the reference returned for a missing key stays valid after the call.
    static const Json empty = Json::array();
    const Json* v = find(key);
    if (!v) return empty;
    if (!v->is_array()) fail(key, "expected an array");
    if (v->size() > maxSize)
      fail(key, std::to_string(v->size()) + " entries (at most " + std::to_string(maxSize) + ")");
    return *v;
  }
};

// A name's position in kTypeNames is the number stored, so "sine" gives 3; a missing type means
// constant.
std::int8_t parameterType(const JsonObject& o) {
  const Json* v = o.find("type");
  if (!v) return kParameterConstant;
  if (v->is_string())
    for (int type = 0; type < 5; ++type)
      if (v->get<std::string>() == kTypeNames[type]) return static_cast<std::int8_t>(type);
  o.fail("type", "expected \"constant\", \"linear\", \"spline\", \"sine\" or \"string\"");
}

ParameterRecord parameterFromJson(const Json& json, const std::string& where) {
  JsonObject o(json, where);
  o.allowOnly({"name", "type", "const", "sinPeriod", "sinAmplitude", "sinOffset", "sinPhase",
               "dots", "min", "max", "string"});
  ParameterRecord p;
  p.name = o.text("name");
  p.type = parameterType(o);
  p.constValue = o.number("const", 0.0);
  p.sinPeriod = o.number("sinPeriod", 0.0);
  p.sinAmplitude = o.number("sinAmplitude", 0.0);
  p.sinOffset = o.number("sinOffset", 0.0);
  p.sinPhase = o.number("sinPhase", 0.0);
  // 255 is the most that the one-byte count in the file can hold.
  for (const Json& dot : o.array("dots", 255)) {
    if (!dot.is_array() || dot.size() != 2) o.fail("dots", "each dot is [x, y]");
    p.dots.push_back({o.toDouble("dots", dot[0]), o.toDouble("dots", dot[1])});
  }
  // The default limits are the widest finite floats, so fillParameter can narrow them without
  // overflow.
  p.min = o.number("min", -std::numeric_limits<float>::max());
  p.max = o.number("max", std::numeric_limits<float>::max());
  p.string = o.text("string");
  return p;
}

CallRecord callFromJson(const Json& json, const std::string& where) {
  JsonObject o(json, where);
  o.allowOnly({"scene", "function", "parameters"});
  CallRecord call;
  call.scene = o.text("scene");
  call.function = o.text("function");
  const Json& parameters = o.array("parameters", 255);
  // The path grows level by level and counts from 1, as in: part 3 "intro", call 1, parameter 2.
  for (std::size_t i = 0; i < parameters.size(); ++i)
    call.parameters.push_back(
        parameterFromJson(parameters[i], where + ", parameter " + std::to_string(i + 1)));
  return call;
}

// "part 3 \"intro\"": messages name the part as the player's reader does.
std::string partPlace(const Json& json, std::size_t index) {
  std::string where = "part " + std::to_string(index + 1);
  // This runs before partFromJson has checked the part, so it must cope with a part that is no
  // object or a name that is no string; the number alone then serves.
  if (json.is_object() && json.contains("name") && json["name"].is_string())
    where += " \"" + json["name"].get<std::string>() + "\"";
  return where;
}

PartRecord partFromJson(const Json& json, const std::string& where) {
  JsonObject o(json, where);
  o.allowOnly({"name", "ignoredInt", "pos", "start", "length", "track", "ignoredFlag", "active",
               "speed", "calls"});
  PartRecord part;
  part.name = o.text("name");
  part.ignoredInt = static_cast<std::int32_t>(o.integer("ignoredInt", 0, INT32_MIN, INT32_MAX));
  part.pos = o.number("pos", 0.0);
  part.start = o.number("start", 0.0);
  part.length = o.number("length", 0.0);
  // The range is that of the 8-bit field, so the cast loses nothing.
  part.track = static_cast<std::int8_t>(o.integer("track", 0, -128, 127));
  part.ignoredFlag = o.boolean("ignoredFlag", false);
  // A part that leaves these out is active and runs at speed 1; its other numbers default to 0.
  part.active = o.boolean("active", true);
  part.speed = o.number("speed", 1.0);
  const Json& calls = o.array("calls", 255);
  for (std::size_t i = 0; i < calls.size(); ++i)
    part.calls.push_back(callFromJson(calls[i], where + ", call " + std::to_string(i + 1)));
  return part;
}

std::string bytesFromHex(const JsonObject& o) {
  const std::string hex = o.text("trailingBytes");
  std::string bytes;
  if (hex.size() % 2) o.fail("trailingBytes", "expected pairs of hex digits");
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    unsigned value = 0;
    int used = 0;
    // %2x is content with a single digit, so the count matters: "1g" converts to 1 but leaves used
    // at 1 and is refused.
    if (std::sscanf(hex.substr(i, 2).c_str(), "%2x%n", &value, &used) != 1 || used != 2)
      o.fail("trailingBytes", "expected pairs of hex digits");
    bytes.push_back(static_cast<char>(value));
  }
  return bytes;
}

}  // namespace

// Any fault throws KvpError at once, so a returned record has passed every check made on the way.
// Only the JSON syntax error needs translating; the helpers already throw that type.
ProjectRecord projectFromJson(const std::string& text) {
  Json root;
  try {
    root = Json::parse(text);
  } catch (const Json::parse_error& e) {
    throw KvpError(e.what());  // names the line and column
  }
  JsonObject o(root, "header");
  o.allowOnly({"version", "executableFileName", "startTime", "functionsFileName", "leftTime",
               "totalTime", "zoomFactor", "soundFileName", "ticks", "parts", "trailingBytes"});
  ProjectRecord project;
  // Tested by presence, so an explicit empty version is kept and only a missing one takes the
  // default.
  project.version = o.find("version") ? o.text("version") : std::string(kProjectVersion);
  project.executableFileName = o.text("executableFileName");
  project.startTime = o.number("startTime", 0.0);
  project.functionsFileName = o.text("functionsFileName");
  project.leftTime = o.number("leftTime", 0.0);
  project.totalTime = o.number("totalTime", 0.0);
  project.zoomFactor = o.number("zoomFactor", 0.0);
  project.soundFileName = o.text("soundFileName");
  // Tick and part counts are stored as signed 32-bit numbers, which sets this limit.
  for (const Json& tick : o.array("ticks", INT32_MAX))
    project.ticks.push_back(o.toDouble("ticks", tick));
  const Json& parts = o.array("parts", INT32_MAX);
  for (std::size_t i = 0; i < parts.size(); ++i)
    project.parts.push_back(partFromJson(parts[i], partPlace(parts[i], i)));
  project.trailingBytes = bytesFromHex(o);
  return project;
}
