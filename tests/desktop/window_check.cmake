# Runs the window under a virtual X server with a fresh preference store and checks its last
# frame: missions-png-check with the CHECKS arguments, and, when EXPECT_LOG is given, that
# the run's output holds that line.
#   -DXVFB_RUN= -DWINDOW= -DCHECK= -DOUT=picture.png -DARGS="--content;DIR;..."
#   -DCHECKS="--pixel;X,Y:CONDITION;..." [-DEXPECT_LOG="Privacy Accepted"]
file(REMOVE ${OUT})
get_filename_component(dir ${OUT} DIRECTORY)
get_filename_component(name ${OUT} NAME_WE)
set(prefs ${dir}/${name}_prefs.sqlite)
file(REMOVE ${prefs} ${prefs}-wal ${prefs}-shm)
execute_process(
  COMMAND ${XVFB_RUN} -a ${WINDOW} ${ARGS} --prefs ${prefs} --screenshot ${OUT}
  RESULT_VARIABLE run
  OUTPUT_VARIABLE out
  ERROR_VARIABLE out
  TIMEOUT 120)
message("${out}")
if(NOT run EQUAL 0)
  message(FATAL_ERROR "missions-window exited with ${run}")
endif()
if(NOT EXISTS ${OUT})
  message(FATAL_ERROR "no screenshot at ${OUT}")
endif()
if(DEFINED EXPECT_LOG AND NOT out MATCHES "${EXPECT_LOG}")
  message(FATAL_ERROR "the run did not write \"${EXPECT_LOG}\"")
endif()
execute_process(COMMAND ${CHECK} ${OUT} ${CHECKS} RESULT_VARIABLE check)
if(NOT check EQUAL 0)
  message(FATAL_ERROR "the screenshot ${OUT} failed the check")
endif()
