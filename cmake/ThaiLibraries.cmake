# libthai and libdatrie for the Windows builds, which Debian builds no libraries
# for: their library sources (not their tools) compiled into static libraries,
# from the upstream tarballs of Debian's source packages that
# scripts/fetch_thai_sources.sh fetches and checks (scripts/setup.sh runs it).
# Defines tolvane_libthai (which brings tolvane_datrie), the same headers as
# Debian's libthai-dev and libdatrie-dev.
set(TOLVANE_THAI_SOURCES ${PROJECT_SOURCE_DIR}/build/thai-sources CACHE PATH
    "Where scripts/fetch_thai_sources.sh unpacked libthai and libdatrie")
# The versions scripts/fetch_thai_sources.sh fetches.
set(TOLVANE_LIBTHAI_VERSION 0.1.29)
set(TOLVANE_LIBDATRIE_VERSION 0.2.13)
set(datrie_dir ${TOLVANE_THAI_SOURCES}/libdatrie-${TOLVANE_LIBDATRIE_VERSION})
set(libthai_dir ${TOLVANE_THAI_SOURCES}/libthai-${TOLVANE_LIBTHAI_VERSION})
if(NOT EXISTS ${datrie_dir}/datrie/trie.c OR NOT EXISTS ${libthai_dir}/src/thinp/thinp.c)
  message(FATAL_ERROR "libthai's and libdatrie's sources are not in ${TOLVANE_THAI_SOURCES}: "
                      "run bash scripts/fetch_thai_sources.sh (scripts/setup.sh runs it)")
endif()
enable_language(C)

add_library(tolvane_datrie STATIC)
foreach(source alpha-map darray dstring fileutils tail trie trie-string)
  target_sources(tolvane_datrie PRIVATE ${datrie_dir}/datrie/${source}.c)
endforeach()
target_include_directories(tolvane_datrie SYSTEM PUBLIC ${datrie_dir})

add_library(tolvane_libthai STATIC ${libthai_dir}/src/libthai.c)
foreach(source thbrk/brk-common thbrk/brk-ctype thbrk/brk-maximal thbrk/thbrk thcell/thcell
               thcoll/cweight thcoll/thcoll thctype/thctype thctype/wtt thinp/thinp thrend/thrend
               thstr/thstr thwbrk/thwbrk thwchar/thwchar thwctype/thwctype thwstr/thwstr)
  target_sources(tolvane_libthai PRIVATE ${libthai_dir}/src/${source}.c)
endforeach()
target_include_directories(tolvane_libthai SYSTEM PUBLIC ${libthai_dir}/include PRIVATE ${libthai_dir}/src)
# What their makefiles define. The dictionary's folder is unused: Tolvane opens
# the dictionary itself (src/core/data_files.h).
target_compile_definitions(tolvane_libthai PRIVATE DICT_DIR=".")
target_link_libraries(tolvane_libthai PUBLIC tolvane_datrie)
# Not our code: built as its authors wrote it, without our warnings.
set_target_properties(tolvane_datrie tolvane_libthai PROPERTIES C_STANDARD 99 COMPILE_OPTIONS -w)
