# The runtime rebuild of the game module, run by the host as
#   cmake -DVIREO_GAME_SOURCES=<src/Game> -DVIREO_LIBRARY_DIR=<build/bin>
#         -DVIREO_OUTPUT_DIR=<folder> -P RebuildGame.cmake
# It builds only the Game target, in Release, into the output folder; the exit
# status tells the host whether it succeeded.
foreach(variable VIREO_GAME_SOURCES VIREO_LIBRARY_DIR VIREO_OUTPUT_DIR)
  if(NOT DEFINED ${variable} OR "${${variable}}" STREQUAL "")
    message(FATAL_ERROR "RebuildGame.cmake needs -D${variable}=...")
  endif()
endforeach()
get_filename_component(sources "${VIREO_GAME_SOURCES}" ABSOLUTE)
get_filename_component(libraries "${VIREO_LIBRARY_DIR}" ABSOLUTE)
get_filename_component(output "${VIREO_OUTPUT_DIR}" ABSOLUTE)
set(tree "${output}/tree")

find_program(NINJA_PROGRAM ninja)
if(NINJA_PROGRAM)
  set(generator -G Ninja)
endif()
execute_process(
  COMMAND "${CMAKE_COMMAND}" -S "${sources}" -B "${tree}" ${generator} -DCMAKE_BUILD_TYPE=Release
          "-DVIREO_LIBRARY_DIR=${libraries}" "-DVIREO_OUTPUT_DIR=${output}"
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "Rebuild: configuring the game module failed")
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" --build "${tree}" --target Game RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "Rebuild: building the game module failed")
endif()
