#include "tests/shell/counting_allocator.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>
#include <link.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" {
void* __libc_malloc(std::size_t size);
void __libc_free(void* pointer);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* pointer, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void* __libc_valloc(std::size_t size);
void* __libc_pvalloc(std::size_t size);
}

namespace {

constexpr int kDepth = 48;      // frames looked at per allocation
constexpr int kKeptStacks = 8;  // stacks kept for the failure message
constexpr int kMaxRanges = 64;

struct Range {
  std::uintptr_t begin = 0;
  std::uintptr_t end = 0;
  bool contains(std::uintptr_t a) const { return a >= begin && a < end; }
};

struct CounterState {
  std::atomic<bool> counting{false};
  std::atomic<long> count{0};
  bool ready = false;
  Range program[kMaxRanges];
  int programRanges = 0;
  Range runtime[kMaxRanges];
  int runtimeRanges = 0;
  void* stacks[kKeptStacks][kDepth] = {};
  int stackDepth[kKeptStacks] = {};
  std::atomic<int> keptStacks{0};
};

CounterState counter;
thread_local bool insideCounter = false;  // the stack walk itself must not be counted

bool inAny(const Range* ranges, int count, std::uintptr_t address) {
  for (int i = 0; i < count; ++i)
    if (ranges[i].contains(address)) return true;
  return false;
}

// The runtime libraries whose frames are looked through to find who asked.
bool isRuntimeLibrary(const char* path) {
  for (const char* name : {"/libc.so", "/libstdc++.so", "/libgcc_s.so", "/libm.so", "/ld-linux"})
    if (std::strstr(path, name)) return true;
  return false;
}

// Standard library code that this program holds and exports (template instantiations such as
// std::string's) is also what shared libraries loaded later call: it is looked through like the
// runtime. Code of ours is never exported under these names.
bool isExportedLibraryCode(void* address) {
  Dl_info info{};
  if (!dladdr(address, &info) || !info.dli_sname) return false;
  const char* name = info.dli_sname;
  for (const char* prefix : {"_ZNSt", "_ZNKSt", "_ZSt", "_ZN9__gnu_cxx", "_ZNK9__gnu_cxx"})
    if (std::strncmp(name, prefix, std::strlen(prefix)) == 0) return true;
  return false;
}

Range segment(const dl_phdr_info* info, const ElfW(Phdr)& h) {
  return {info->dlpi_addr + h.p_vaddr, info->dlpi_addr + h.p_vaddr + h.p_memsz};
}

bool isCode(const ElfW(Phdr)& h) { return h.p_type == PT_LOAD && (h.p_flags & PF_X); }

// The code segments of this program (the object that holds this function) and of the runtime.
int collectRanges(dl_phdr_info* info, std::size_t, void*) {
  auto& s = counter;
  const auto self = reinterpret_cast<std::uintptr_t>(&collectRanges);
  bool isProgram = false;
  for (int i = 0; i < info->dlpi_phnum; ++i)
    if (isCode(info->dlpi_phdr[i]) && segment(info, info->dlpi_phdr[i]).contains(self))
      isProgram = true;
  const bool isRuntime = !isProgram && isRuntimeLibrary(info->dlpi_name);
  for (int i = 0; i < info->dlpi_phnum; ++i) {
    if (!isCode(info->dlpi_phdr[i])) continue;
    if (isProgram && s.programRanges < kMaxRanges)
      s.program[s.programRanges++] = segment(info, info->dlpi_phdr[i]);
    if (isRuntime && s.runtimeRanges < kMaxRanges)
      s.runtime[s.runtimeRanges++] = segment(info, info->dlpi_phdr[i]);
  }
  return 0;
}

// From the frame that called the allocator outwards: runtime frames are looked through, the
// first other frame tells whose allocation it is. A stack that never leaves the runtime within
// kDepth frames counts as ours.
void noteAllocation(void* caller) {
  auto& s = counter;
  if (!s.counting.load(std::memory_order_relaxed) || insideCounter) return;
  const auto direct = reinterpret_cast<std::uintptr_t>(caller);
  if (!inAny(s.runtime, s.runtimeRanges, direct) && !inAny(s.program, s.programRanges, direct))
    return;  // a library's own call: no need to walk the stack
  insideCounter = true;
  void* frames[kDepth];
  const int n = backtrace(frames, kDepth);
  int first = 0;
  while (first < n && frames[first] != caller) ++first;
  bool ours = true;  // also when the walk missed the caller: nothing unseen is waved through
  for (int i = first; i < n; ++i) {
    const auto address = reinterpret_cast<std::uintptr_t>(frames[i]);
    if (inAny(s.runtime, s.runtimeRanges, address)) continue;
    ours = inAny(s.program, s.programRanges, address);
    if (ours && isExportedLibraryCode(frames[i])) continue;
    break;
  }
  if (ours) {
    s.count.fetch_add(1, std::memory_order_relaxed);
    const int slot = s.keptStacks.fetch_add(1);
    if (slot < kKeptStacks) {
      std::memcpy(s.stacks[slot], frames, sizeof frames);
      s.stackDepth[slot] = n;
    }
  }
  insideCounter = false;
}

std::string symbolOf(void* address) {
  Dl_info info{};
  if (!dladdr(address, &info) || !info.dli_sname) {  // addr2line -f -C -e FILE OFFSET names it
    char text[256];
    std::snprintf(text, sizeof text, "%s+0x%zx", info.dli_fname ? info.dli_fname : "?",
                  static_cast<std::size_t>(static_cast<char*>(address) -
                                           static_cast<char*>(info.dli_fbase)));
    return text;
  }
  int status = 0;
  char* demangled = abi::__cxa_demangle(info.dli_sname, nullptr, nullptr, &status);
  std::string name = status == 0 && demangled ? demangled : info.dli_sname;
  std::free(demangled);
  return name;
}

}  // namespace

void startCountingAllocations() {
  auto& s = counter;
  if (!s.ready) {
    insideCounter = true;
    dl_iterate_phdr(collectRanges, nullptr);
    void* warmUp[4];
    backtrace(warmUp, 4);  // loads the unwinder now, not inside a counted allocation
    insideCounter = false;
    s.ready = true;
  }
  s.count = 0;
  s.keptStacks = 0;
  s.counting = true;
}

long stopCountingAllocations() {
  counter.counting = false;
  return counter.count.load();
}

std::string countedAllocationStacks() {
  auto& s = counter;
  const bool wasCounting = s.counting.exchange(false);
  std::string text;
  const int kept = std::min(s.keptStacks.load(), kKeptStacks);
  for (int k = 0; k < kept; ++k) {
    text += "allocation " + std::to_string(k + 1) + ":\n";
    for (int i = 0; i < s.stackDepth[k]; ++i) text += "    " + symbolOf(s.stacks[k][i]) + "\n";
  }
  s.counting = wasCounting;
  return text;
}

// ---- the replaced allocator ------------------------------------------------------------------

extern "C" {

__attribute__((noinline)) void* malloc(std::size_t size) {
  noteAllocation(__builtin_return_address(0));
  return __libc_malloc(size);
}

void free(void* pointer) { __libc_free(pointer); }

__attribute__((noinline)) void* calloc(std::size_t count, std::size_t size) {
  noteAllocation(__builtin_return_address(0));
  return __libc_calloc(count, size);
}

__attribute__((noinline)) void* realloc(void* pointer, std::size_t size) {
  if (size > 0) noteAllocation(__builtin_return_address(0));
  return __libc_realloc(pointer, size);
}

__attribute__((noinline)) void* memalign(std::size_t alignment, std::size_t size) {
  noteAllocation(__builtin_return_address(0));
  return __libc_memalign(alignment, size);
}

__attribute__((noinline)) void* aligned_alloc(std::size_t alignment, std::size_t size) {
  noteAllocation(__builtin_return_address(0));
  return __libc_memalign(alignment, size);
}

__attribute__((noinline)) int posix_memalign(void** out, std::size_t alignment, std::size_t size) {
  if (alignment % sizeof(void*) != 0 || (alignment & (alignment - 1)) != 0) return EINVAL;
  noteAllocation(__builtin_return_address(0));
  void* p = __libc_memalign(alignment, size);
  if (!p) return ENOMEM;
  *out = p;
  return 0;
}

__attribute__((noinline)) void* valloc(std::size_t size) {
  noteAllocation(__builtin_return_address(0));
  return __libc_valloc(size);
}

__attribute__((noinline)) void* pvalloc(std::size_t size) {
  noteAllocation(__builtin_return_address(0));
  return __libc_pvalloc(size);
}

}  // extern "C"
