// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#pragma once

// What the system under a test is, where a case depends on it.
namespace TestSystem {

// The Windows build running under wine, whose files lie on a Linux file
// system with its limits (names of 255 bytes of UTF-8, not of 255 UTF-16
// code units) and whose file attributes are Unix permission bits, which do
// not bind root.
bool underWine();

} // namespace TestSystem
