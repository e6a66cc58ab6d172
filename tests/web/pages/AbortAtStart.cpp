// SPDX-License-Identifier: MIT
// A page whose program aborts as it starts, before it opens its window: what a failed check or
// an allocation that cannot be met does to the viewer's page.
#include <cstdlib>

int main() { std::abort(); }
