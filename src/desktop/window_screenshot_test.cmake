# Runs the window under a virtual X server for a few frames of the first scene and checks
# that it wrote a picture with something on it.
file(REMOVE ${OUT})
get_filename_component(dir ${OUT} DIRECTORY)
execute_process(
  COMMAND ${XVFB_RUN} -a ${WINDOW} --content ${CONTENT} --scene first
          --prefs ${dir}/window_screenshot_prefs.sqlite --frames 30 --screenshot ${OUT}
  RESULT_VARIABLE run
  TIMEOUT 120)
if(NOT run EQUAL 0)
  message(FATAL_ERROR "missions-window exited with ${run}")
endif()
if(NOT EXISTS ${OUT})
  message(FATAL_ERROR "no screenshot at ${OUT}")
endif()
execute_process(COMMAND ${CHECK} ${OUT} RESULT_VARIABLE check)
if(NOT check EQUAL 0)
  message(FATAL_ERROR "the screenshot ${OUT} failed the check")
endif()
