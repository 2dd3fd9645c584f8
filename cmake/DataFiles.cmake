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
set(TOLVANE_ENGLISH_WORD_LIST /usr/share/dict/american-english CACHE FILEPATH
    "The English word list (Debian's wamerican), for relayout --auto")

# Name beside the program, then the file it is copied from: the names are
# those the engines ask for (thai_text.cpp, english_words.h).
set(tolvane_data_sources
  thbrk.tri ${TOLVANE_THAI_DICTIONARY}
  english-words.txt ${TOLVANE_ENGLISH_WORD_LIST})

set(TOLVANE_DATA_FILES "")
set(tolvane_data_copies "")
while(tolvane_data_sources)
  list(POP_FRONT tolvane_data_sources name source)
  if(NOT EXISTS ${source})
    message(FATAL_ERROR "${source} is missing: scripts/setup.sh installs the package that has it")
  endif()
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/${name}
    COMMAND ${CMAKE_COMMAND} -E copy ${source} ${CMAKE_BINARY_DIR}/${name}
    DEPENDS ${source} VERBATIM)
  list(APPEND TOLVANE_DATA_FILES ${CMAKE_BINARY_DIR}/${name})
endwhile()
add_custom_target(tolvane_data_files ALL DEPENDS ${TOLVANE_DATA_FILES})
