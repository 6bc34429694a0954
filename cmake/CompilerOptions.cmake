# Language level, warnings, sanitizers and link-time optimisation for every target.

set(NESZORVAT_SANITIZE "" CACHE STRING "Sanitizers to build with, as for -fsanitize=")
option(NESZORVAT_WERROR "Treat warnings as errors" ON)

if(NOT CMAKE_BUILD_TYPE)
    set(CMAKE_BUILD_TYPE Release CACHE STRING "Build type" FORCE)
endif()

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)
set(CMAKE_COMPILE_WARNING_AS_ERROR ${NESZORVAT_WERROR})

include_directories(${PROJECT_SOURCE_DIR})
add_compile_options(-Wall -Wextra -Wshadow -Wformat=2 -Wno-missing-field-initializers)
# Audio samples and the palette must come out the same on every machine and at every optimisation level.
add_compile_options(-ffp-contract=off)

if(CMAKE_CXX_COMPILER_ID STREQUAL GNU AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    add_compile_options(-Wno-restrict) # GCC 12 raises it falsely inside std::string (bug 105329)
endif()

if(NESZORVAT_SANITIZE)
    add_compile_options(-fsanitize=${NESZORVAT_SANITIZE} -fno-sanitize-recover=all -fno-omit-frame-pointer)
    add_link_options(-fsanitize=${NESZORVAT_SANITIZE})
endif()

# The clock calls the PPU, the APU and the board several times per CPU cycle, across files. Every program
# that links the console optimises it again at link time, so those links run a few at a time with a few
# threads each rather than one thread per core each, which swamps the machine while compiles run beside them.
set(NESZORVAT_LTO_JOBS 4 CACHE STRING "Threads of one link-time optimisation")
set_property(GLOBAL APPEND PROPERTY JOB_POOLS neszorvat_link=3)
set(CMAKE_JOB_POOL_LINK neszorvat_link)
function(neszorvat_optimise_across_files target)
    if(CMAKE_CXX_COMPILER_ID STREQUAL GNU)
        set_target_properties(${target} PROPERTIES INTERPROCEDURAL_OPTIMIZATION_RELEASE ON)
        target_link_options(${target} INTERFACE $<$<CONFIG:Release>:-flto=${NESZORVAT_LTO_JOBS}>)
    endif()
endfunction()
