// Read throughput of the compressed stream: a multi-megabyte .kv3 stream read through zipRead
// from an archive entry, next to zlib's own raw inflate of the same deflate data from memory.
// Both report the decompressed bytes per second; the stream should stay within 1.5 times.

#include <benchmark/benchmark.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "assets/pak.h"
#include "assets/pak_writer.h"
#include "assets/zip_codec.h"
#include "assets/zip_stream.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kEntryName = "data\\bench.kv3";

// Text like a scene export, with numbers that vary: it compresses about 4.4 to 1.
std::string sceneLikeData(std::size_t size) {
  std::string out;
  std::uint32_t seed = 1;
  while (out.size() < size) {
    seed = seed * 214013u + 2531011u;
    out += "*MESH_VERTEX " + std::to_string(seed >> 20) + "\t" + std::to_string((seed >> 8) & 0xFFF) +
           ".5\t-" + std::to_string(seed & 0x3FF) + ".25\n";
  }
  out.resize(size);
  return out;
}

struct Fixture {
  std::string folder;
  std::string archive;
  std::uint32_t length = 0;
  std::string deflate;  // the raw deflate data of the stream, for zlib's own inflate
  std::string records;  // the stream without its length prefix
};

// Writes the stream and packs it as the second entry of an archive, once per run.
const Fixture& fixture() {
  static Fixture f = [] {
    Fixture made;
    char pattern[] = "/tmp/zunbench-XXXXXX";
    made.folder = mkdtemp(pattern);
    const fs::path previous = fs::current_path();
    fs::current_path(made.folder);
    fs::create_directory("data");
    const std::string data = sceneLikeData(8 << 20);
    made.length = static_cast<std::uint32_t>(data.size());
    std::uint32_t length = made.length;
    zipOpen(kEntryName, ZIP_WRITE, &length);
    for (std::size_t at = 0; at < data.size(); at += 65536)
      zipWrite(data.data() + at, static_cast<int>(std::min<std::size_t>(65536, data.size() - at)));
    zipClose();
    std::string error;
    made.archive = made.folder + "/zun.pak";
    if (!writePakArchive(made.archive, {{"data\\first.raw", "x", ""}, {kEntryName, "", "data/bench.kv3"}},
                         error))
      std::abort();
    const std::string file = [&] {
      std::string bytes(fs::file_size("data/bench.kv3"), '\0');
      std::FILE* in = std::fopen("data/bench.kv3", "rb");
      if (!in || std::fread(bytes.data(), 1, bytes.size(), in) != bytes.size()) std::abort();
      std::fclose(in);
      return bytes;
    }();
    made.deflate = file.substr(4 + 30, file.size() - 118);
    made.records = file.substr(4);
    fs::remove_all("data");
    fs::current_path(previous);
    std::atexit([] { fs::remove_all(fixture().folder); });
    return made;
  }();
  return f;
}

void BM_ZipReadFromArchiveEntry(benchmark::State& state) {
  const Fixture& f = fixture();
  const int piece = static_cast<int>(state.range(0));
  std::vector<char> buffer(static_cast<std::size_t>(piece));
  pakInit(f.archive.c_str());
  for (auto _ : state) {
    std::uint32_t length = 0;
    zipOpen(kEntryName, ZIP_READ, &length);
    std::int64_t total = 0;
    int n;
    while ((n = zipRead(buffer.data(), piece)) > 0) total += n;
    zipClose();
    if (total != f.length) state.SkipWithError("short read");
    benchmark::DoNotOptimize(buffer.data());
  }
  pakExit();
  state.SetBytesProcessed(state.iterations() * f.length);
}
// 64 KiB pieces, and the whole stream in one call as the scene loader reads it.
BENCHMARK(BM_ZipReadFromArchiveEntry)->Arg(65536)->Arg(8 << 20)->Unit(benchmark::kMillisecond);

// The input side alone: every compressed byte of the entry through pakGetc.
void BM_PakGetcOverTheEntry(benchmark::State& state) {
  const Fixture& f = fixture();
  pakInit(f.archive.c_str());
  std::uint32_t sum = 0;
  for (auto _ : state) {
    int handle = pakOpen(kEntryName, "rb");
    pakSeek(handle, 0, 2);
    const std::uint32_t size = pakTell(handle);
    pakSeek(handle, 0, 0);
    for (std::uint32_t i = 0; i < size; ++i) sum += static_cast<std::uint32_t>(pakGetc(handle));
    pakClose(handle);
  }
  benchmark::DoNotOptimize(sum);
  pakExit();
  state.SetBytesProcessed(state.iterations() * f.length);  // per decompressed byte, to compare
}
BENCHMARK(BM_PakGetcOverTheEntry)->Unit(benchmark::kMillisecond);

// The same decompressor with its input from memory: what the stream costs without the file layer.
std::string memoryInput;
std::size_t memoryInputAt = 0;

std::size_t fromMemory(unsigned char* buffer, std::size_t capacity) {
  const std::size_t n = std::min(capacity, memoryInput.size() - memoryInputAt);
  std::memcpy(buffer, memoryInput.data() + memoryInputAt, n);
  memoryInputAt += n;
  return n;
}

void BM_UnzReadFromMemory(benchmark::State& state) {
  const Fixture& f = fixture();
  memoryInput = f.records;
  std::vector<char> buffer(65536);
  for (auto _ : state) {
    memoryInputAt = 0;
    unzInit(fromMemory);
    std::int64_t total = 0;
    int n;
    while ((n = unzRead(buffer.data(), 65536)) > 0) total += n;
    if (unzclose() != 0 || total != f.length) state.SkipWithError("read failed");
    benchmark::DoNotOptimize(buffer.data());
  }
  state.SetBytesProcessed(state.iterations() * f.length);
}
BENCHMARK(BM_UnzReadFromMemory)->Unit(benchmark::kMillisecond);

void BM_ZlibRawInflateFromMemory(benchmark::State& state) {
  const Fixture& f = fixture();
  std::vector<unsigned char> buffer(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    z_stream z{};
    inflateInit2(&z, -15);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(f.deflate.data()));
    z.avail_in = static_cast<uInt>(f.deflate.size());
    int rc = Z_OK;
    while (rc == Z_OK) {
      z.next_out = buffer.data();
      z.avail_out = static_cast<uInt>(buffer.size());
      rc = inflate(&z, Z_NO_FLUSH);
    }
    if (rc != Z_STREAM_END || z.total_out != f.length) state.SkipWithError("inflate failed");
    inflateEnd(&z);
    benchmark::DoNotOptimize(buffer.data());
  }
  state.SetBytesProcessed(state.iterations() * f.length);
}
BENCHMARK(BM_ZlibRawInflateFromMemory)->Arg(65536)->Unit(benchmark::kMillisecond);

}  // namespace
