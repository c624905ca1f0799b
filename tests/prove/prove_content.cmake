# Proves the game's content on every run and replays the route it finds:
#   cmake -DVOSTREL=path/to/vostrel -DCONTENT=content -DWORK=scratch/folder [-DJOBS=N] [-DGOAL=PATH]
#         [-DSCREEN=WxH] [-DSEARCH=compare|full] -P prove_content.cmake
# Fails on anything the proof does not prove: an ending out of reach, a
# soft-lock, a coin that cannot be found or can be missed before the ending,
# a state that changes on restore, a transition that never comes to rest, or
# a verdict on which the reduced and the full search differ.
#
# JOBS is the proof's thread count (default: one per processor). GOAL is
# used only while the content has no object with End (the ending is then the
# object GOAL names); once the ending is in the content, the proof aims at it.
# SCREEN is the screen the game is proved on (default: the desktop window);
# the route is replayed on it too. SEARCH is compare (the default: the
# reduced search and the full one, whose verdicts must agree) or full (the
# full search alone, for content on which the reduced one leaves nothing
# out and only doubles the time). Each soft-lock's route is written into
# WORK/routes.
foreach(var VOSTREL CONTENT WORK)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "prove_content.cmake needs -D${var}=...")
  endif()
endforeach()

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")

set(extra_args "")
if(DEFINED JOBS)
  list(APPEND extra_args --jobs "${JOBS}")
endif()
# A small screen keeps the software rendering of every replayed frame quick;
# taps find their objects through the camera on any screen of the same shape.
set(replay_screen 320x180)
if(DEFINED SCREEN)
  list(APPEND extra_args --screen "${SCREEN}")
  set(replay_screen "${SCREEN}")
endif()
file(READ "${CONTENT}/scenes/Game.json" scene)
string(REGEX MATCH "\"kind\"[ \t\r\n]*:[ \t\r\n]*\"End\"" has_end "${scene}")
if(NOT has_end AND DEFINED GOAL)
  list(APPEND extra_args --goal "${GOAL}")
endif()

if(NOT DEFINED SEARCH)
  set(SEARCH compare)
endif()
if(NOT SEARCH STREQUAL "compare" AND NOT SEARCH STREQUAL "full")
  message(FATAL_ERROR "prove_content.cmake: SEARCH is compare or full, not ${SEARCH}")
endif()
execute_process(
  # With compare, both searches, reduced and full: their verdicts must agree.
  COMMAND "${VOSTREL}" prove --content "${CONTENT}" --${SEARCH} ${extra_args} --route "${WORK}/route.play"
          --report "${WORK}/report.json" --graph "${WORK}/puzzle.dot" --routes "${WORK}/routes"
  RESULT_VARIABLE code
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err)
message("${out}")
if(NOT code EQUAL 0)
  message("${err}")
  message(FATAL_ERROR "the content is not proved (exit ${code})")
endif()

execute_process(
  COMMAND "${VOSTREL}" replay "${WORK}/route.play" --content "${CONTENT}" --data-dir "${WORK}/data" --seed 1
          --screen ${replay_screen}
  RESULT_VARIABLE code
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err)
message("${out}${err}")
if(NOT code EQUAL 0)
  message(FATAL_ERROR "the proof's route does not replay (exit ${code})")
endif()
