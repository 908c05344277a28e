# With TESSALY_FUZZ every library is instrumented for coverage and checked by the same
# sanitizers as the fuzz targets, so that a finding inside it is caught where it happens.
if(TESSALY_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "TESSALY_FUZZ needs clang with libFuzzer; configure with -DCMAKE_CXX_COMPILER=clang++")
  endif()
  set(TESSALY_FUZZ_SANITIZERS address,undefined)
  add_compile_options(-fsanitize=fuzzer-no-link,${TESSALY_FUZZ_SANITIZERS} -fno-sanitize-recover=all
    -fno-omit-frame-pointer -g)
  add_link_options(-fsanitize=${TESSALY_FUZZ_SANITIZERS})
endif()
