# The files the engines read at run time (src/core/data_files.h). Installed on
# Linux, the programs read them where Debian's packages put them; the Windows
# builds carry copies beside tolvane-cli.exe, in the build folder (so that the
# tests run the program as it is built) and in the zip. Each file's licence is
# named in the zip's README.txt and LICENSE.txt (cmake/Packaging.cmake).
#
# Defines the target tolvane_data_files and TOLVANE_DATA_FILES, the copies'
# paths, for the install rules.
set(TOLVANE_THAI_DICTIONARY /usr/share/libthai/thbrk.tri CACHE FILEPATH
    "libthai's word dictionary (Debian's libthai-data), for fix, detect and relayout --auto")

# Name beside the program, the file it is copied from, and the Debian package
# that ships it (for its version and copyright file): the names are those the
# engines ask for (thai_text.cpp).
set(tolvane_data_sources
  thbrk.tri ${TOLVANE_THAI_DICTIONARY} libthai-data)

# The Debian packages whose copyright files the zip's LICENSE.txt carries: the
# data files' and that of libdatrie, compiled into tolvane-cli.exe (libthai's
# is libthai-data's).
set(TOLVANE_LICENSE_PACKAGES libdatrie1)

set(TOLVANE_DATA_FILES "")
while(tolvane_data_sources)
  list(POP_FRONT tolvane_data_sources name source package)
  if(NOT EXISTS ${source})
    message(FATAL_ERROR "${source} is missing: scripts/setup.sh installs ${package}, which has it")
  endif()
  execute_process(COMMAND dpkg-query -W -f=\${Version} ${package}
                  OUTPUT_VARIABLE TOLVANE_VERSION_OF_${package} ERROR_QUIET)
  list(APPEND TOLVANE_LICENSE_PACKAGES ${package})
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/${name}
    COMMAND ${CMAKE_COMMAND} -E copy ${source} ${CMAKE_BINARY_DIR}/${name}
    DEPENDS ${source} VERBATIM)
  list(APPEND TOLVANE_DATA_FILES ${CMAKE_BINARY_DIR}/${name})
endwhile()
add_custom_target(tolvane_data_files ALL DEPENDS ${TOLVANE_DATA_FILES})
