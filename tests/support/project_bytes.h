#pragma once
// Project files built byte by byte for tests, from the layout of the format alone: nothing
// here uses the player's reader, records or constants, so both can be checked against it.

#include <cstdint>
#include <cstring>
#include <string>

struct ProjectBytes {
  std::string bytes;

  ProjectBytes& str(const std::string& s) {
    bytes += s;
    bytes += '\n';
    return *this;
  }
  ProjectBytes& f64(double v) {
    std::uint64_t bits;
    std::memcpy(&bits, &v, 8);
    for (int i = 0; i < 8; ++i) bytes += static_cast<char>(bits >> (8 * i) & 0xFF);
    return *this;
  }
  ProjectBytes& i32(std::int32_t v) {
    const auto bits = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i) bytes += static_cast<char>(bits >> (8 * i) & 0xFF);
    return *this;
  }
  ProjectBytes& u8(int v) {
    bytes += static_cast<char>(v & 0xFF);
    return *this;
  }

  // Header up to and including the part count; no ticks unless given.
  ProjectBytes& header(int partCount, double startTime = 0.0, double totalTime = 60.0,
                       const std::string& sound = "", const std::string& version = "0.17") {
    str(version).str("demo.exe").f64(startTime).str("functions.txt").f64(1.5).f64(totalTime);
    return f64(2.0).str(sound).i32(0).i32(partCount);
  }
  // A header with the given ticks (seconds).
  ProjectBytes& tickedHeader(int partCount, double startTime, double totalTime,
                             const std::string& sound, std::initializer_list<double> ticks) {
    str("0.17").str("demo.exe").f64(startTime).str("functions.txt").f64(1.5).f64(totalTime);
    f64(2.0).str(sound).i32(static_cast<std::int32_t>(ticks.size()));
    for (double tick : ticks) f64(tick);
    return i32(partCount);
  }
  // A part record up to and including its call count.
  ProjectBytes& part(const std::string& name, double pos, double length, int track = 0,
                     int callCount = 0, double start = 0.0, double speed = 1.0, int active = 1) {
    str(name).i32(7).f64(pos).f64(start).f64(length).u8(track).u8(0).u8(active).f64(speed);
    return u8(callCount);
  }
  ProjectBytes& call(const std::string& scene, const std::string& function, int parameterCount) {
    return str(scene).str(function).u8(parameterCount);
  }
  // A parameter record; dots as x, y pairs.
  ProjectBytes& parameter(const std::string& name, int type, double constValue,
                          std::initializer_list<double> dots = {}, double min = -1000.0,
                          double max = 1000.0, const std::string& string = "") {
    str(name).u8(type).f64(constValue).f64(1.0).f64(2.0).f64(0.5).f64(90.0);
    u8(static_cast<int>(dots.size() / 2));
    for (double d : dots) f64(d);
    return f64(min).f64(max).str(string);
  }
};
