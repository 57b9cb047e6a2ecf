# Read by cpack before it packs. Every time stamp in the package (its files,
# its archives) is the date of the changelog's latest entry, so that packing
# one build again, or a build of the same sources elsewhere, gives the same
# bytes. A date set from outside, as a Debian package build sets one, stands.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
    execute_process(COMMAND dpkg-parsechangelog -l ${CPACK_SW_CHANGELOG} -STimestamp
        OUTPUT_VARIABLE _sw_epoch ERROR_VARIABLE _sw_error RESULT_VARIABLE _sw_result
        OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT _sw_result EQUAL 0 OR NOT _sw_epoch MATCHES "^[0-9]+$")
        message(FATAL_ERROR "No date from ${CPACK_SW_CHANGELOG}: ${_sw_result} ${_sw_error}")
    endif()
    set(ENV{SOURCE_DATE_EPOCH} ${_sw_epoch})
endif()
