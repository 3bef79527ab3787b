# A command-line program of the browser build run under node (the headless `missions`, the
# benchmarks): it reads and writes the host's files directly, as the native program does
# (the content folder, a preference file, the stress levels), its heap grows as needed, and
# its exit status is node's.
function(missions_node_program target)
  target_link_options(${target} PRIVATE -sENVIRONMENT=node -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1
                      -sEXIT_RUNTIME=1)
endfunction()
