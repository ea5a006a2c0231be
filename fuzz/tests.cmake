# SPDX-FileCopyrightText: 2026 The esp-experiment developers
# SPDX-License-Identifier: MIT

# Short fuzzing runs in ctest: the fuzzers are built with clang by
# fuzz/run.sh into the build tree, every regression input is replayed, then
# each fuzzer runs for ESP_FUZZ_SECONDS. They carry their own sanitizers, so
# the sanitizer build of the program does not run them again. Reported as
# skipped where clang++ or its libFuzzer runtime is missing.
if(NOT ESP_SANITIZE)
  set(ESP_FUZZ_SECONDS 20 CACHE STRING "Seconds each fuzzer runs in ctest")
  set(fuzz_run ${CMAKE_CURRENT_LIST_DIR}/run.sh)
  set(fuzz_env "ESP_FUZZ_BUILD=${CMAKE_BINARY_DIR}/fuzz;LC_ALL=C.UTF-8")

  add_test(NAME fuzz_build COMMAND ${fuzz_run} --build)
  set_tests_properties(fuzz_build PROPERTIES
    ENVIRONMENT "${fuzz_env}" SKIP_RETURN_CODE 77 TIMEOUT 600 FIXTURES_SETUP fuzzers LABELS fuzz)
  foreach(fuzzer cp932 marks record rows roundtrip)
    add_test(NAME fuzz_${fuzzer} COMMAND ${fuzz_run} ${ESP_FUZZ_SECONDS} ${fuzzer})
    math(EXPR fuzz_timeout "${ESP_FUZZ_SECONDS} + 300")
    set_tests_properties(fuzz_${fuzzer} PROPERTIES
      ENVIRONMENT "${fuzz_env}" SKIP_RETURN_CODE 77 TIMEOUT ${fuzz_timeout}
      FIXTURES_REQUIRED fuzzers LABELS fuzz)
  endforeach()
endif()
