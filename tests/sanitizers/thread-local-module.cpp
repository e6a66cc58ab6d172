// SPDX-License-Identifier: MIT
// A module with one small thread-local variable. Loaded with dlopen, its block of thread-local
// storage is made on first use, by __tls_get_addr, with malloc.
extern "C" __attribute__((visibility("default"))) void* TouchThreadLocal() {
  static __thread int value;
  value = 1;
  return &value;
}
