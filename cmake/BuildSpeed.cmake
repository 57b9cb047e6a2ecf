# Build speed: a faster linker when the toolchain has one, and precompiled Qt
# headers shared by the libraries and by the tests. Neither changes what is
# built; both fall back to the plain build when unavailable.

option(SLIDEWAND_FAST_LINK "Link with lld (or gold) when the compiler can use it" ON)
option(SLIDEWAND_PCH "Precompile the Qt headers (GCC only)" ON)

if(SLIDEWAND_FAST_LINK)
    include(CheckCXXSourceCompiles)
    foreach(_ld lld gold)
        set(CMAKE_REQUIRED_LINK_OPTIONS -fuse-ld=${_ld})
        check_cxx_source_compiles("int main() { return 0; }" SLIDEWAND_HAVE_LD_${_ld})
        unset(CMAKE_REQUIRED_LINK_OPTIONS)
        if(SLIDEWAND_HAVE_LD_${_ld})
            add_link_options(-fuse-ld=${_ld})
            break()
        endif()
    endforeach()
endif()

# GCC ignores a precompiled header that does not match a compile's options
# and reads the headers instead, so sharing one can never break a build;
# clang treats a mismatch as an error, so it keeps the plain build. ccache
# does not cache a compile that uses one, and spares the parse anyway, so a
# build through a compiler launcher keeps the plain build too.
set(SLIDEWAND_USE_PCH OFF)
if(SLIDEWAND_PCH AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
    set(SLIDEWAND_USE_PCH ON)
endif()

# sw_pch_host(<target> <header>...): <target> builds the precompiled header.
function(sw_pch_host target)
    if(NOT SLIDEWAND_USE_PCH)
        return()
    endif()
    set(_headers)
    foreach(h ${ARGN})
        list(APPEND _headers "$<$<COMPILE_LANGUAGE:CXX>:${h}>")
    endforeach()
    target_precompile_headers(${target} PRIVATE ${_headers})
endfunction()

# sw_pch_reuse(<host> <target>...): <target>s use <host>'s precompiled header.
function(sw_pch_reuse host)
    if(NOT SLIDEWAND_USE_PCH)
        return()
    endif()
    foreach(t ${ARGN})
        target_precompile_headers(${t} REUSE_FROM ${host})
    endforeach()
endfunction()
