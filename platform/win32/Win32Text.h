// SPDX-License-Identifier: MIT
// The seam speaks UTF-8; the W entry points of Windows take UTF-16.
#pragma once

#include <string>

namespace Win32Backend {

std::wstring Utf16FromUtf8(const std::string& text);

}  // namespace Win32Backend
