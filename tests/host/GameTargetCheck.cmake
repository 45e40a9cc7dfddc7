# The game's own build (./run.sh) must bring the program, its module, shaders
# and generated assets, and no test or benchmark program: those are most of
# the build and only ./test.sh needs them.
execute_process(COMMAND ${NINJA} -C ${BUILD_DIR} -t commands vireo_game
                OUTPUT_VARIABLE commands RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "ninja could not list the commands of vireo_game (${status})")
endif()
foreach(wanted "bin/Vireo" "bin/libGame.so" "vireo_shaderc" "vireo_assetgen game" "vireo_assetgen builtins")
  string(FIND "${commands}" "${wanted}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "vireo_game does not build ${wanted}")
  endif()
endforeach()
string(REGEX MATCHALL "bin/[A-Za-z0-9_]*(_tests|_bench|Fuzzer)[^A-Za-z0-9_]" extra "${commands}")
if(extra)
  list(REMOVE_DUPLICATES extra)
  message(FATAL_ERROR "vireo_game also builds: ${extra}")
endif()
