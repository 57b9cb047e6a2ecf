# Copies the folder SRC into DST when SRC exists (a fresh checkout may have no res/ yet).
if(EXISTS "${SRC}")
    file(COPY "${SRC}/" DESTINATION "${DST}")
endif()
