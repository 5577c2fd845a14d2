# What a run of deriv writes, as bench/run.sh runs it (1000 intervals on
# [-3, 3], a gnuplot on the path that the shell cannot start), as two arrays of bytes for
# bench/floor.cc: its console and its table.
#
#   cmake -DDERIV=<deriv> -DWORK=<folder> -DOUT=<header> -P floorbytes.cmake
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/bin")
file(WRITE "${WORK}/bin/gnuplot" "#!/nonexistent/gnuplot\n")
file(CHMOD "${WORK}/bin/gnuplot" PERMISSIONS OWNER_READ OWNER_EXECUTE)
file(WRITE "${WORK}/in" "1000\n-3\n3\n\n\n")
execute_process(
  COMMAND "${CMAKE_COMMAND}" -E env "PATH=${WORK}/bin" "${DERIV}"
  WORKING_DIRECTORY "${WORK}" INPUT_FILE "${WORK}/in" OUTPUT_FILE "${WORK}/console" ERROR_QUIET
  COMMAND_ERROR_IS_FATAL ANY)
set(header "// Made by bench/floorbytes.cmake from a run of deriv.\n#pragma once\n")
foreach(part console deriv_data)
  file(READ "${WORK}/${part}" bytes HEX)
  string(REGEX REPLACE "(..)" "'\\\\x\\1'," bytes "${bytes}")
  string(APPEND header "constexpr char ${part}bytes[] = {${bytes}};\n")
endforeach()
file(WRITE "${OUT}" "${header}")
file(REMOVE_RECURSE "${WORK}")
