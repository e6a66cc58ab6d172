// SPDX-License-Identifier: MIT
// tls-block-at-page-offset CALIBRATION-MODULE MODULE: a process whose dynamic thread-local block
// (MODULE's, made by glibc with malloc) starts 16 bytes past a page boundary, then ends.
//
// There the __tls_get_addr interceptor of GCC 12's AddressSanitizer takes the 16 bytes before the
// block for a glibc 2.19 TLS header and records AddressSanitizer's own chunk header as the
// block's range; the leak check at exit then scans from a small address and dies ("Tracer caught
// signal 11", "LeakSanitizer has encountered a fatal error", status 1). Which malloc block a
// module's thread-local storage lands in follows from the allocations before it, so any
// sanitized program that loads Mesa meets this now and then; here the block is put there on
// purpose. Under the sanitizer options of the test presets the process must end with status 0.
// Status 2: the block could not be put in place, and nothing was shown.
//
// The test presets turn the interceptor off (intercept_tls_get_addr=0). The leak check loses
// nothing by it: glibc's loader allocates the thread-local blocks and the table that points at
// them, and LeakSanitizer counts the loader's allocations as reachable and scans them.
#include <dlfcn.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr std::uintptr_t kPage = 4096;
// The offset in a page at which the interceptor reads a header before the block.
constexpr std::uintptr_t kMisreadOffset = 16;
// The block of one int comes from the same size class as these.
constexpr std::size_t kBlockSize = sizeof(int);
constexpr int kMaxBlocks = 1 << 16;

using Touch = void* (*)();

Touch Load(const char* path) {
  void* module = dlopen(path, RTLD_NOW);
  if (module == nullptr) {
    std::fprintf(stderr, "tls-block-at-page-offset: %s\n", dlerror());
    std::exit(2);
  }
  return reinterpret_cast<Touch>(dlsym(module, "TouchThreadLocal"));
}

std::uintptr_t Address(void* p) { return reinterpret_cast<std::uintptr_t>(p); }

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: tls-block-at-page-offset CALIBRATION-MODULE MODULE\n");
    return 2;
  }
  const Touch calibration = Load(argv[1]);
  const Touch target = Load(argv[2]);
  std::vector<void*> kept;
  kept.reserve(kMaxBlocks + 2);

  // How far past the last block of the size class the next thread-local block lands.
  kept.push_back(std::malloc(kBlockSize));
  const std::uintptr_t step = Address(calibration()) - Address(kept.back());

  for (int i = 0; i < kMaxBlocks; ++i) {
    kept.push_back(std::malloc(kBlockSize));
    if ((Address(kept.back()) + step) % kPage == kMisreadOffset) break;
  }
  const std::uintptr_t block = Address(target());
  for (void* p : kept) std::free(p);
  if (block % kPage != kMisreadOffset) {
    std::fprintf(stderr, "tls-block-at-page-offset: the block landed at %#jx\n",
                 static_cast<std::uintmax_t>(block));
    return 2;
  }
  return 0;
}
