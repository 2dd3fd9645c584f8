# tolvane-cli.exe under Wine: bytes pass through files and pipes untouched (CR LF
# and Ctrl+Z included), -o and -i replace an existing file, and a failure leaves
# it as it was; the engines find their data files beside the program, also in a
# folder whose name is not in the ANSI code page, and say clearly when they
# are missing. Run with cmake -DRUN=<emulator, '|' for ';'> -DEXE=... -DWORK=... -P.
string(REPLACE "|" ";" run "${RUN}")
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")

function(expect what actual expected)
  if(NOT "${actual}" STREQUAL "${expected}")
    message(FATAL_ERROR "${what}: expected '${expected}', got '${actual}'")
  endif()
endfunction()

string(ASCII 26 ctrlZ)
file(WRITE "${WORK}/in.txt" "กิ่ง ก่อน\r\n${ctrlZ}x\n")

# Standard input to standard output.
execute_process(COMMAND ${run} "${EXE}" to-tis620 --elevate
                WORKING_DIRECTORY "${WORK}" INPUT_FILE "${WORK}/in.txt"
                OUTPUT_FILE "${WORK}/tis.txt" RESULT_VARIABLE status)
expect("to-tis620 status" "${status}" 0)
file(READ "${WORK}/tis.txt" tis HEX)
expect("to-tis620 bytes" "${tis}" "a1d4e8a720a188cdb90d0a1a780a")

# A file to -o over an existing file.
file(WRITE "${WORK}/back.txt" "old")
execute_process(COMMAND ${run} "${EXE}" to-unicode -o back.txt tis.txt
                WORKING_DIRECTORY "${WORK}" RESULT_VARIABLE status)
expect("to-unicode status" "${status}" 0)
file(READ "${WORK}/in.txt" in HEX)
file(READ "${WORK}/back.txt" back HEX)
expect("round trip" "${back}" "${in}")

# Code page 874 bytes are not UTF-8: exit status 1, back.txt untouched, no
# temporary file left.
execute_process(COMMAND ${run} "${EXE}" entities -o back.txt tis.txt
                WORKING_DIRECTORY "${WORK}" RESULT_VARIABLE status ERROR_VARIABLE error)
expect("entities status" "${status}" 1)
expect("entities error" "${error}" "tolvane-cli: 'tis.txt': invalid UTF-8 at byte 0\n")
file(READ "${WORK}/back.txt" back HEX)
expect("back.txt after the failure" "${back}" "${in}")
file(GLOB left RELATIVE "${WORK}" "${WORK}/*" "${WORK}/.*")
list(SORT left)
expect("files left" "${left}" "back.txt;in.txt;tis.txt")

# relayout: the fixed directions, and --auto with the data beside the program.
file(WRITE "${WORK}/typed.txt" "l;ylfu\r\n")
execute_process(COMMAND ${run} "${EXE}" relayout --to-thai typed.txt
                WORKING_DIRECTORY "${WORK}" OUTPUT_FILE "${WORK}/thai.txt" RESULT_VARIABLE status)
expect("relayout --to-thai status" "${status}" 0)
file(READ "${WORK}/thai.txt" thai HEX)
expect("relayout --to-thai bytes" "${thai}" "e0b8aae0b8a7e0b8b1e0b8aae0b894e0b8b50d0a")
execute_process(COMMAND ${run} "${EXE}" relayout --auto typed.txt
                WORKING_DIRECTORY "${WORK}" OUTPUT_FILE "${WORK}/auto.txt" RESULT_VARIABLE status)
expect("relayout --auto status" "${status}" 0)
file(READ "${WORK}/auto.txt" auto HEX)
expect("relayout --auto bytes" "${auto}" "${thai}")
file(REMOVE "${WORK}/typed.txt" "${WORK}/thai.txt" "${WORK}/auto.txt")

# -i writes a file back over itself through a temporary file (a rename over
# an existing file, which Windows does its own way) and keeps a backup; a file
# whose result is what it holds stays as it is.
file(WRITE "${WORK}/inplace.txt" "ก\n")
file(WRITE "${WORK}/ascii.txt" "abc\n")
execute_process(COMMAND ${run} "${EXE}" to-tis620 -i --backup .orig inplace.txt ascii.txt
                WORKING_DIRECTORY "${WORK}" RESULT_VARIABLE status ERROR_VARIABLE error)
expect("to-tis620 -i status" "${status}" 0)
expect("to-tis620 -i error" "${error}" "")
file(READ "${WORK}/inplace.txt" inplace HEX)
expect("to-tis620 -i bytes" "${inplace}" "a10a")
file(READ "${WORK}/inplace.txt.orig" backup HEX)
expect("to-tis620 -i backup" "${backup}" "e0b8810a")
file(GLOB left RELATIVE "${WORK}" "${WORK}/*" "${WORK}/.*")
list(SORT left)
expect("files left after -i" "${left}" "ascii.txt;back.txt;in.txt;inplace.txt;inplace.txt.orig;tis.txt")
file(REMOVE "${WORK}/inplace.txt" "${WORK}/inplace.txt.orig" "${WORK}/ascii.txt")

# A wrong command line.
execute_process(COMMAND ${run} "${EXE}" frobnicate RESULT_VARIABLE status ERROR_QUIET)
expect("usage status" "${status}" 2)

# fix, from a copy of the program alone in a folder named in Thai (not in the
# ANSI code page 1252 this prefix runs under): สวัสดี that was UTF-8 read as
# code page 874 comes back by the models compiled into the program.
set(thai_dir "${WORK}/โปรแกรม")
file(MAKE_DIRECTORY "${thai_dir}")
file(COPY "${EXE}" DESTINATION "${thai_dir}")
file(WRITE "${WORK}/garbled.txt" "เธชเธงเธฑเธชเธ”เธต\n")
execute_process(COMMAND ${run} "${thai_dir}/tolvane-cli.exe" fix garbled.txt
                WORKING_DIRECTORY "${WORK}" OUTPUT_VARIABLE fixed RESULT_VARIABLE status)
expect("fix status" "${status}" 0)
expect("fix output" "${fixed}" "สวัสดี\n")
# relayout --auto puts สวัสดี back by the models compiled into the program.
file(WRITE "${WORK}/typed.txt" "l;ylfu\n")
execute_process(COMMAND ${run} "${thai_dir}/tolvane-cli.exe" relayout --auto
                INPUT_FILE "${WORK}/typed.txt" OUTPUT_VARIABLE auto RESULT_VARIABLE status)
expect("relayout --auto status in the Thai folder" "${status}" 0)
expect("relayout --auto output in the Thai folder" "${auto}" "สวัสดี\n")

# fix on several threads (std::thread of the posix thread model): held-back
# real posts, their UTF-8 read as code page 874 with the bytes it lacks lost
# (by Python's code page 874, not the program's tables), slow enough to judge
# that the threads start, come back in order, byte for byte as on one thread.
execute_process(COMMAND "${PYTHON}" -c "import sys
posts = open(sys.argv[1], encoding='utf-8').read().splitlines()[4::5][:300]
out = open(sys.argv[2], 'w', encoding='utf-8', newline='')
for i, post in enumerate(posts):
    out.write(post.encode('utf-8').decode('cp874', 'replace') + ('\\r\\n' if i % 2 else '\\n'))
" "${POSTS}" "${WORK}/lossy.txt" RESULT_VARIABLE status)
expect("the lossy posts written" "${status}" 0)
foreach(jobs 1 4)
  execute_process(COMMAND ${run} "${EXE}" fix --jobs ${jobs} lossy.txt
                  WORKING_DIRECTORY "${WORK}" OUTPUT_FILE "${WORK}/lossy-${jobs}.txt" RESULT_VARIABLE status)
  expect("fix --jobs ${jobs} status" "${status}" 0)
endforeach()
file(SIZE "${WORK}/lossy.txt" garbled)
file(SIZE "${WORK}/lossy-1.txt" repaired)
math(EXPR twice "${repaired} * 2")
if(NOT twice LESS garbled)
  message(FATAL_ERROR "fix --jobs 1 left the lossy posts garbled: ${repaired} bytes of ${garbled}")
endif()
file(READ "${WORK}/lossy-1.txt" one HEX)
file(READ "${WORK}/lossy-4.txt" four HEX)
expect("fix --jobs 4 against --jobs 1" "${four}" "${one}")

file(REMOVE_RECURSE "${WORK}")
