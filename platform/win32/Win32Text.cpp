// SPDX-License-Identifier: MIT
#include "platform/win32/Win32Text.h"

#include "platform/GdiWgl.h"

namespace Win32Backend {

// Two calls do the conversion: the first measures, the second fills a string of exactly that
// length.
std::wstring Utf16FromUtf8(const std::string& text) {
  // MultiByteToWideChar rejects a length of zero, so empty text returns before it.
  if (text.empty()) return std::wstring();
  const int length = static_cast<int>(text.size());
  const int wideLength = MultiByteToWideChar(CP_UTF8, 0, text.data(), length, nullptr, 0);
  std::wstring wide(static_cast<size_t>(wideLength), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), length, wide.data(), wideLength);
  return wide;
}

}  // namespace Win32Backend
