# Run by cpack after it has made the Windows zip (CPACK_POST_BUILD_SCRIPTS): writes the zip again
# from the same staged files, so that its bytes depend on those files alone. CPack adds the files
# in the order the file system lists them (on ext4, an order by a hash of each name seeded per
# file system), stores the builder's user and group, and dates each entry in the builder's time
# zone. Here the entries go in by name, each dated SOURCE_DATE_EPOCH (cmake/package_time.cmake.in)
# in UTC, with no owner and no other extra field (zip -X).
#
# The programs are stripped here too, not by CPack: strip writes a time stamp into a PE header
# (SOURCE_DATE_EPOCH where that is set) unless told to keep the one there (-p), which the linker
# left out.
if(NOT CPACK_GENERATOR STREQUAL "ZIP")
  return()
endif()
find_program(QUENDRAL_ZIP zip)
find_program(QUENDRAL_TOUCH touch)
if(NOT QUENDRAL_ZIP OR NOT QUENDRAL_TOUCH)
  message(FATAL_ERROR "the Windows zip needs Info-ZIP's zip and touch: "
    "scripts/install-packages windows-zip")
endif()
if(NOT CPACK_QUENDRAL_STRIP)
  message(FATAL_ERROR "no strip program was found for the target (CMAKE_STRIP)")
endif()
if(NOT "$ENV{SOURCE_DATE_EPOCH}" MATCHES "^[0-9]+$")
  message(FATAL_ERROR "SOURCE_DATE_EPOCH is not set (cmake/package_time.cmake.in sets it)")
endif()

file(GLOB_RECURSE programs "${CPACK_TEMPORARY_DIRECTORY}/*.exe")
foreach(program IN LISTS programs)
  execute_process(COMMAND ${CPACK_QUENDRAL_STRIP} -p "${program}" COMMAND_ERROR_IS_FATAL ANY)
endforeach()
file(GLOB_RECURSE entries LIST_DIRECTORIES false RELATIVE "${CPACK_TOPLEVEL_DIRECTORY}"
  "${CPACK_TEMPORARY_DIRECTORY}/*")
list(SORT entries)
foreach(entry IN LISTS entries)
  execute_process(COMMAND ${QUENDRAL_TOUCH} -h -d @$ENV{SOURCE_DATE_EPOCH} "${entry}"
    WORKING_DIRECTORY "${CPACK_TOPLEVEL_DIRECTORY}" COMMAND_ERROR_IS_FATAL ANY)
endforeach()
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  file(REMOVE "${package}")
  execute_process(COMMAND ${CMAKE_COMMAND} -E env TZ=UTC0
      ${QUENDRAL_ZIP} -X -9 -q "${package}" -- ${entries}
    WORKING_DIRECTORY "${CPACK_TOPLEVEL_DIRECTORY}" COMMAND_ERROR_IS_FATAL ANY)
endforeach()
