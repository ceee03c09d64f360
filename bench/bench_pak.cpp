// Reading through the file layer: an archive entry byte by byte with pakGetc (as the compressed
// stream reads .kv3 twins), the same bytes from a loose file, the entry in blocks with pakRead,
// and the C library's own getc on the same bytes as the yardstick. Then `zuntool pak extract`
// of a full archive (65 535 small entries in 256 folders).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "assets/pak.h"
#include "assets/pak_writer.h"
#include "tools/commands.h"

namespace {

// Times byte and block reads over one set of bytes, then the unpacking of a large archive. The
// four reading benchmarks share one archive, which the first of them to run builds on disk and
// opens; it stays open until the program ends. That setup also makes the scratch folder the
// working directory, which the relative name zun.pak relies on. The extraction benchmark builds
// its own archive and uses absolute paths, so it needs none of this.
constexpr std::uint32_t kEntrySize = 4 << 20;
// The entry's bytes start at 42, after a 2-byte count and one 40-byte record: a 32-byte name, a
// 4-byte offset and a 4-byte size.
constexpr std::uint32_t kEntryOffset = 2 + 40;

// One archive of one 4 MiB entry in a scratch folder that is the working directory.
struct BenchArchive {
  std::filesystem::path dir;
  BenchArchive() {
    char pattern[] = "/tmp/zunbench-XXXXXX";
    dir = mkdtemp(pattern);
    std::filesystem::current_path(dir);
    std::string bytes(kEntryOffset + kEntrySize, '\0');
    bytes[0] = 1;
    const std::string name = "data\\big.kv3";
    // Replaces as many characters as it inserts, so nothing after the name shifts; the rest of the
    // 32-byte field stays zero.
    bytes.replace(2, name.size(), name);
    const std::uint32_t fields[2] = {kEntryOffset, kEntrySize};
    // Writes both numbers low byte first: offset 42 goes to bytes 34 to 37, and size 4194304
    // (0x00400000) to bytes 38 to 41 as 00 00 40 00.
    for (int f = 0; f < 2; ++f)
      for (int b = 0; b < 4; ++b) bytes[2 + 32 + 4 * f + b] = static_cast<char>(fields[f] >> 8 * b);
    // The product wraps at 32 bits and its top byte is kept: i = 1 gives 158 and i = 2 gives 60,
    // the same on every run.
    for (std::uint32_t i = 0; i < kEntrySize; ++i)
      bytes[kEntryOffset + i] = static_cast<char>(i * 2654435761u >> 24);
    std::FILE* file = std::fopen("zun.pak", "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    pakInit("zun.pak");
  }
  ~BenchArchive() {
    pakExit();
    // Given an error code, remove_all reports a failed deletion there instead of throwing out of
    // the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }
};

void useArchive() { static BenchArchive archive; }

void BM_PakGetcWholeEntry(benchmark::State& state) {
  useArchive();
  for (auto _ : state) {
    const int h = pakOpen("data\\big.kv3", "rb");
    unsigned sum = 0;
    for (std::uint32_t i = 0; i < kEntrySize; ++i) sum += static_cast<unsigned>(pakGetc(h));
    benchmark::DoNotOptimize(sum);
    pakClose(h);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kEntrySize);
}
BENCHMARK(BM_PakGetcWholeEntry)->Unit(benchmark::kMillisecond);

void BM_PakGetcLooseFile(benchmark::State& state) {
  useArchive();
  for (auto _ : state) {
    const int h = pakOpen("zun.pak", "rb");
    pakSeek(h, kEntryOffset, 0);
    unsigned sum = 0;
    for (std::uint32_t i = 0; i < kEntrySize; ++i) sum += static_cast<unsigned>(pakGetc(h));
    benchmark::DoNotOptimize(sum);
    pakClose(h);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kEntrySize);
}
BENCHMARK(BM_PakGetcLooseFile)->Unit(benchmark::kMillisecond);

void BM_PakReadWholeEntry(benchmark::State& state) {
  useArchive();
  std::vector<char> block(64 << 10);
  for (auto _ : state) {
    const int h = pakOpen("data\\big.kv3", "rb");
    // Counts the bytes asked for, not those returned; 4 MiB is exactly 64 blocks of 64 KiB, so no
    // read asks for bytes past the entry's end.
    for (std::uint32_t done = 0; done < kEntrySize; done += block.size())
      benchmark::DoNotOptimize(pakRead(block.data(), 1, block.size(), h));
    pakClose(h);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kEntrySize);
}
BENCHMARK(BM_PakReadWholeEntry)->Unit(benchmark::kMillisecond);

void BM_StdioGetcSameBytes(benchmark::State& state) {
  useArchive();
  for (auto _ : state) {
    std::FILE* file = std::fopen("zun.pak", "rb");
    std::fseek(file, kEntryOffset, SEEK_SET);
    unsigned sum = 0;
    for (std::uint32_t i = 0; i < kEntrySize; ++i)
      sum += static_cast<unsigned>(getc_unlocked(file));
    benchmark::DoNotOptimize(sum);
    std::fclose(file);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kEntrySize);
}
BENCHMARK(BM_StdioGetcSameBytes)->Unit(benchmark::kMillisecond);

// An archive of as many entries as the count allows, 64 bytes each, in a scratch folder.
struct FullArchive {
  std::filesystem::path dir;
  std::string archive;
  FullArchive() {
    char pattern[] = "/tmp/zunbench-extract-XXXXXX";
    dir = mkdtemp(pattern);
    archive = (dir / "full.pak").string();
    std::vector<PakWriterEntry> entries;
    for (std::size_t i = 0; i < kPakMaxEntries; ++i) {
      char name[32];
      // For i = 300 this gives data\f044\e00300.bin. The index keeps the names unique, and their
      // 20 characters fit the buffer.
      std::snprintf(name, sizeof name, "data\\f%03zu\\e%05zu.bin", i % 256, i);
      entries.push_back({name, std::string(64, static_cast<char>('a' + i % 26)), ""});
    }
    std::string error;
    if (!writePakArchive(archive, entries, error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      std::abort();
    }
  }
  ~FullArchive() {
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }
};

void BM_PakExtractFullArchive(benchmark::State& state) {
  static FullArchive full;
  const std::string target = (full.dir / "out").string();
  std::string archive = full.archive, folder = target;
  for (auto _ : state) {
    char verb[] = "extract";
    char* argv[] = {verb, archive.data(), folder.data()};
    if (runPakCommand(3, argv) != 0) std::abort();
    // Deleting the output is kept out of the measured time, and the next extraction again starts
    // without the target folder.
    state.PauseTiming();
    std::filesystem::remove_all(target);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kPakMaxEntries);
}
BENCHMARK(BM_PakExtractFullArchive)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
