# Installs the build into a temporary prefix and checks that every file is in its place.
# Run as: cmake -DBUILD_DIR=<build> -DPREFIX=<empty folder> -P check_install.cmake
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()
set(expected
  bin/tessaly
  share/tessaly/languages/english.lng
  share/tessaly/languages/german.lng
  share/doc/tessaly/manual.html
  share/applications/tessaly.desktop
  share/mime/packages/tessaly.xml
  share/icons/hicolor/scalable/apps/tessaly.svg
  share/man/man1/tessaly.1)
foreach(file IN LISTS expected)
  if(NOT EXISTS "${PREFIX}/${file}")
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()
execute_process(COMMAND "${PREFIX}/bin/tessaly" --version RESULT_VARIABLE result OUTPUT_VARIABLE version)
if(NOT result EQUAL 0 OR NOT version MATCHES "Tessaly")
  message(FATAL_ERROR "the installed program does not run: ${version}")
endif()
file(REMOVE_RECURSE "${PREFIX}")
message(STATUS "Installed files are in place")
