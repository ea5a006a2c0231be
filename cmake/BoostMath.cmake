# SPDX-FileCopyrightText: 2026 The esp-experiment developers
# SPDX-License-Identifier: MIT

# Boost.Math, header-only, for the exact binomial tail. The folder that
# holds boost/ is a cache variable so that a cross build can point at a
# folder holding Boost alone instead of a whole system include tree; on
# Debian it is found in /usr/include (libboost-dev), which the compiler
# searches anyway and CMake therefore leaves off the command line.
find_path(ESP_BOOST_INCLUDE_DIR boost/math/distributions/binomial.hpp
  DOC "Folder that holds boost/ with the Boost.Math headers")
if(NOT ESP_BOOST_INCLUDE_DIR)
  message(FATAL_ERROR "Boost.Math headers not found: scripts/setup.sh installs libboost-dev, "
                      "or set ESP_BOOST_INCLUDE_DIR to the folder that holds boost/")
endif()
add_library(esp_boost_math INTERFACE)
target_include_directories(esp_boost_math SYSTEM INTERFACE ${ESP_BOOST_INCLUDE_DIR})
