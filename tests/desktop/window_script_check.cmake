# Plays an input script in the window under a virtual X server and checks what it showed:
# its timeline must be the one `missions run` prints for the same script, and every picture
# its screenshot steps wrote must pass missions-png-check.
#   -DXVFB_RUN= -DWINDOW= -DMISSIONS= -DCHECK= -DDIR=work folder -DCONTENT= -DSCENE= -DSCRIPT=
#   [-DSIZE=WxH] -DCHECKS="shot.png|--pixel|X,Y:CONDITION||other.png|--colours|3"
# Screenshots are written relative to DIR, where the window runs.
file(REMOVE_RECURSE ${DIR})
file(MAKE_DIRECTORY ${DIR})
if(NOT DEFINED SIZE)
  set(SIZE 1280x720)
endif()
# llvmpipe draws with a thread a core; CI machines and this test share theirs.
set(ENV{LP_NUM_THREADS} 2)
execute_process(
  COMMAND ${XVFB_RUN} -a ${WINDOW} --content ${CONTENT} --scene ${SCENE} --script ${SCRIPT}
          --size ${SIZE} --unpaced
  WORKING_DIRECTORY ${DIR}
  RESULT_VARIABLE run
  OUTPUT_VARIABLE window_timeline
  ERROR_VARIABLE window_err
  TIMEOUT 300)
file(WRITE ${DIR}/window_timeline.txt "${window_timeline}")
if(NOT run EQUAL 0)
  message("${window_timeline}${window_err}")
  message(FATAL_ERROR "missions-window --script exited with ${run}")
endif()
execute_process(
  COMMAND ${MISSIONS} run --content ${CONTENT} --scene ${SCENE} --script ${SCRIPT}
  WORKING_DIRECTORY ${DIR}
  RESULT_VARIABLE run
  OUTPUT_VARIABLE headless_timeline
  ERROR_VARIABLE headless_err)
file(WRITE ${DIR}/headless_timeline.txt "${headless_timeline}")
if(NOT run EQUAL 0)
  message("${headless_timeline}${headless_err}")
  message(FATAL_ERROR "missions run exited with ${run}")
endif()
if(NOT window_timeline STREQUAL headless_timeline)
  message(FATAL_ERROR "the window's timeline differs from the headless one: compare "
                      "${DIR}/window_timeline.txt and ${DIR}/headless_timeline.txt")
endif()
string(REPLACE "||" ";" groups "${CHECKS}")
foreach(group IN LISTS groups)
  string(REPLACE "|" ";" args "${group}")
  list(POP_FRONT args picture)
  if(NOT EXISTS ${DIR}/${picture})
    message(FATAL_ERROR "the script wrote no ${picture}")
  endif()
  execute_process(COMMAND ${CHECK} ${DIR}/${picture} ${args} RESULT_VARIABLE check)
  if(NOT check EQUAL 0)
    message(FATAL_ERROR "${DIR}/${picture} failed the check ${args}")
  endif()
endforeach()
