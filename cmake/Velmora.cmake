# Build conventions shared by every target of the project.

# Warnings on, for the project's own code. Aggregates initialised in part ({a, b} for a struct with
# defaulted later members) are the intended idiom here, so that one warning stays off.
# CI builds with VELMORA_WERROR=ON, so that a new warning fails the run.
option(VELMORA_WERROR "Treat warnings in the project's own code as errors" OFF)
function(velmora_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-missing-field-initializers)
  if(VELMORA_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# Screen-side targets may not include the third-party headers that only the engine uses: the
# stand-in headers of cmake/engine-only come first on the include path and stop the build.
function(velmora_screen_layer target)
  target_include_directories(${target} BEFORE PRIVATE ${CMAKE_SOURCE_DIR}/cmake/engine-only)
endfunction()
