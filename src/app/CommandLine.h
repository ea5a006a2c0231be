// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#pragma once

#include <optional>

// The program opens its windows when started without arguments and takes
// no options besides asking for its help or its version, and --documents,
// with which the Start-menu entries start it.
namespace CommandLine {

// Handles a start with arguments: prints the help or the version, or says
// what is wrong with the arguments, without opening a window. Returns the
// exit code then, and nothing for a start without arguments.
std::optional<int> handle(int& argc, char* argv[]);

} // namespace CommandLine
