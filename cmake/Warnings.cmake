# SPDX-FileCopyrightText: 2026 The esp-experiment developers
# SPDX-License-Identifier: MIT

# The project's own warnings and Qt restrictions, as a target that the
# project's libraries, programs, tests, benchmarks and fuzzers link, so that
# they do not leak into code the project merely includes or builds.
add_library(esp_warnings INTERFACE)
target_compile_options(esp_warnings INTERFACE -Wall -Wextra -Wshadow -Wsuggest-override
                       -Wnon-virtual-dtor -Woverloaded-virtual -Wpedantic)
if(ESP_WARNINGS_AS_ERRORS)
  target_compile_options(esp_warnings INTERFACE -Werror)
endif()
target_compile_definitions(esp_warnings INTERFACE
  QT_NO_CONTEXTLESS_CONNECT
  QT_NO_CAST_FROM_ASCII
  QT_NO_CAST_TO_ASCII
  QT_NO_CAST_FROM_BYTEARRAY
  QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
  QT_NO_KEYWORDS
  QT_USE_QSTRINGBUILDER
  QT_DISABLE_DEPRECATED_UP_TO=0x060400)
