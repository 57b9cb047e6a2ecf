# Run by cpack once it has made the package. The .deb's ar archive gives each
# member (debian-binary, control.tar.gz, data.tar.gz) the mode of the
# temporary file it was packed from, which follows the packer's umask: each
# gets 0644 here, as dpkg-deb writes them.
foreach(_sw_deb ${CPACK_PACKAGE_FILES})
    file(SIZE ${_sw_deb} _sw_size)
    file(READ ${_sw_deb} _sw_magic LIMIT 8)
    if(NOT _sw_magic STREQUAL "!<arch>\n")
        message(FATAL_ERROR "${_sw_deb} is no ar archive")
    endif()
    # Each member: a 60-byte header (name 16, date 12, owner 6, group 6,
    # mode 8, size 10, end 2), then its bytes, padded to an even length.
    set(_sw_at 8)
    while(_sw_at LESS _sw_size)
        file(READ ${_sw_deb} _sw_header OFFSET ${_sw_at} LIMIT 60)
        string(SUBSTRING "${_sw_header}" 48 10 _sw_length)
        string(STRIP "${_sw_length}" _sw_length)
        if(NOT _sw_length MATCHES "^[0-9]+$")
            message(FATAL_ERROR "${_sw_deb}: no member header at ${_sw_at}")
        endif()
        math(EXPR _sw_mode_at "${_sw_at} + 40")
        execute_process(
            COMMAND sh -c "printf '100644  ' | dd of=\"$1\" bs=1 seek=\"$2\" conv=notrunc status=none" sh
                ${_sw_deb} ${_sw_mode_at}
            RESULT_VARIABLE _sw_result)
        if(NOT _sw_result EQUAL 0)
            message(FATAL_ERROR "${_sw_deb}: the mode of the member at ${_sw_at} is not set")
        endif()
        math(EXPR _sw_at "${_sw_at} + 60 + ${_sw_length} + ${_sw_length} % 2")
    endwhile()
endforeach()
