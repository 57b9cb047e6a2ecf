# Run by cpack on the staged files, before it packs them. The udev rule stays
# under /usr/lib/udev/rules.d, which udev reads on a merged /usr and a split
# one alike (Debian's lintian rejects the /lib alias).
set(_sw_root ${CPACK_TEMPORARY_INSTALL_DIRECTORY})
set(_sw_rules ${_sw_root}${CPACK_PACKAGING_INSTALL_PREFIX}/lib/udev/rules.d)
if(NOT EXISTS ${_sw_rules}/70-slidewand.rules)
    message(FATAL_ERROR "The udev rule is not staged in ${_sw_rules}")
endif()
# The folders cpack makes itself (the staging root) would take the packer's
# umask.
file(GLOB_RECURSE _sw_dirs LIST_DIRECTORIES true ${_sw_root}/*)
list(FILTER _sw_dirs EXCLUDE REGEX "^$")
set(_sw_folders ${_sw_root})
foreach(_sw_path ${_sw_dirs})
    if(IS_DIRECTORY ${_sw_path} AND NOT IS_SYMLINK ${_sw_path})
        list(APPEND _sw_folders ${_sw_path})
    endif()
endforeach()
file(CHMOD ${_sw_folders} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
    WORLD_READ WORLD_EXECUTE)
