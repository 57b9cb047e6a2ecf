# Run by cpack on the staged files, before it packs them. Debian 12 keeps udev
# rules in /lib/udev/rules.d, and its tools read them there; an install from
# source keeps the rule under its own prefix.
set(_sw_root ${CPACK_TEMPORARY_INSTALL_DIRECTORY})
set(_sw_lib ${_sw_root}${CPACK_PACKAGING_INSTALL_PREFIX}/lib)
if(NOT EXISTS ${_sw_lib}/udev/rules.d/70-slidewand.rules)
    message(FATAL_ERROR "The udev rule is not staged in ${_sw_lib}/udev/rules.d")
endif()
file(MAKE_DIRECTORY ${_sw_root}/lib/udev)
file(RENAME ${_sw_lib}/udev/rules.d ${_sw_root}/lib/udev/rules.d)
# Drop the folders the move left empty.
foreach(_sw_dir ${_sw_lib}/udev ${_sw_lib})
    file(GLOB _sw_left ${_sw_dir}/*)
    if(NOT _sw_left)
        file(REMOVE_RECURSE ${_sw_dir})
    endif()
endforeach()
# The folders made here and by cpack itself (the staging root) would take
# the packer's umask.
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
