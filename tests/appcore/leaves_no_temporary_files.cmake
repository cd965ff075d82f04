# Runs PROGRAM with the gtest FILTER and a temporary folder of its own (TMPDIR) under WORK,
# and fails when the run fails or leaves anything in that folder.
string(RANDOM LENGTH 12 tag)
set(tmp "${WORK}/leftovers-${tag}")
file(REMOVE_RECURSE "${tmp}")
file(MAKE_DIRECTORY "${tmp}")
# Qt keeps a runtime folder of its own in the temporary folder when the session names none.
set(runtime "${tmp}-runtime")
file(MAKE_DIRECTORY "${runtime}")
file(CHMOD "${runtime}" DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
execute_process(COMMAND ${CMAKE_COMMAND} -E env "TMPDIR=${tmp}" "XDG_RUNTIME_DIR=${runtime}" "${PROGRAM}"
                        "--gtest_filter=${FILTER}"
                RESULT_VARIABLE rc)
file(REMOVE_RECURSE "${runtime}")
file(GLOB left LIST_DIRECTORIES true "${tmp}/*" "${tmp}/.*")
file(REMOVE_RECURSE "${tmp}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} failed (${rc})")
endif()
if(left)
  list(LENGTH left n)
  message(FATAL_ERROR "${n} entries left in the temporary folder: ${left}")
endif()
