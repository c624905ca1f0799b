# Runs one playtest through the real command:
#   cmake -DVOSTREL=path/to/vostrel -DPLAY=file.play -DWORK=scratch/folder -P run_playtest.cmake
#
# Header comments of the .play file steer the run:
#   # content: tests/fixtures/basic       content folder, relative to the source tree (default content/)
#   # expect-fail: LINE MESSAGE-PART      the replay must exit 1, and its output must hold
#                                         "FILE:LINE:1: error: " followed somewhere by MESSAGE-PART
# WORK is emptied first and serves as the data folder, so every run starts
# from a fresh store.
foreach(var VOSTREL PLAY WORK)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "run_playtest.cmake needs -D${var}=...")
  endif()
endforeach()

get_filename_component(source_dir "${CMAKE_CURRENT_LIST_DIR}/../.." ABSOLUTE)
set(content "${source_dir}/content")
set(expect_line "")
set(expect_text "")

file(STRINGS "${PLAY}" header_lines LIMIT_COUNT 20)
foreach(line IN LISTS header_lines)
  if(line MATCHES "^#[ \t]*content:[ \t]*(.+)$")
    string(STRIP "${CMAKE_MATCH_1}" dir)
    set(content "${source_dir}/${dir}")
  elseif(line MATCHES "^#[ \t]*expect-fail:[ \t]*([0-9]+)[ \t]+(.+)$")
    set(expect_line "${CMAKE_MATCH_1}")
    string(STRIP "${CMAKE_MATCH_2}" expect_text)
  endif()
endforeach()

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")

execute_process(
  COMMAND "${VOSTREL}" replay "${PLAY}" --data-dir "${WORK}/data" --content "${content}"
          --events "${WORK}/events.jsonl" --seed 1
  RESULT_VARIABLE code
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err)
set(all "${out}${err}")
message("${all}")

if(expect_line STREQUAL "")
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "playtest failed (exit ${code})")
  endif()
else()
  if(NOT code EQUAL 1)
    message(FATAL_ERROR "expected the playtest to fail with exit 1, saw exit ${code}")
  endif()
  get_filename_component(play_name "${PLAY}" NAME)
  string(FIND "${all}" "${play_name}:${expect_line}:1: error: " at)
  if(at EQUAL -1)
    message(FATAL_ERROR "expected a failure on line ${expect_line}, saw another")
  endif()
  string(SUBSTRING "${all}" ${at} -1 rest)
  string(FIND "${rest}" "\n" eol)
  string(SUBSTRING "${rest}" 0 ${eol} failure)
  string(FIND "${failure}" "${expect_text}" found)
  if(found EQUAL -1)
    message(FATAL_ERROR "expected the failure on line ${expect_line} to say \"${expect_text}\", saw: ${failure}")
  endif()
endif()
