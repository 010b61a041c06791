# Run at every build (cmake -P): writes BuildInfo.h with the version and the commit the sources are
# at, so that `boomblade --version` names the commit even when nothing was re-configured. The file
# is rewritten only when its text changes, so an unchanged commit recompiles nothing.
# In: OUT (the header), VERSION, SOURCE_DIR, COMMIT (given by a packager; empty: ask git).
set(commit "${COMMIT}")
if(commit STREQUAL "")
  find_program(GIT git)
  if(GIT AND EXISTS "${SOURCE_DIR}/.git")
    execute_process(COMMAND "${GIT}" -C "${SOURCE_DIR}" rev-parse --short=12 HEAD
      OUTPUT_VARIABLE commit OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
      set(commit "")
    else()
      # Tracked files changed since the commit: the build is not exactly that commit.
      execute_process(COMMAND "${GIT}" -C "${SOURCE_DIR}" diff-index --quiet HEAD --
        RESULT_VARIABLE dirty ERROR_QUIET)
      if(NOT dirty EQUAL 0)
        string(APPEND commit "-modified")
      endif()
    endif()
  endif()
endif()
set(text "#pragma once\n// Written by cmake/WriteBuildInfo.cmake at build time.\n"
         "#define BOOM_BUILD_VERSION \"${VERSION}\"\n#define BOOM_BUILD_COMMIT \"${commit}\"\n")
string(JOIN "" text ${text})
set(old "")
if(EXISTS "${OUT}")
  file(READ "${OUT}" old)
endif()
if(NOT old STREQUAL text)
  file(WRITE "${OUT}" "${text}")
endif()
