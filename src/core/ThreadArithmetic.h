// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#pragma once

// Floating point as the main thread does it, for a thread of one's own.
// Windows starts every thread but the main one with the x87 unit rounding
// to 53 bits, where the C runtime gives the main thread 64, as every thread
// has on Linux; MinGW's exp() and Boost's long double sums run on that unit,
// so the same figures came out with other last digits on such a thread.
namespace ThreadArithmetic {

// Call first thing in a thread that works out figures.
void likeTheMainThread();

} // namespace ThreadArithmetic
