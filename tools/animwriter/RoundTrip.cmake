# Checks the animation writer against its own listing: every description in
# the given folders is written, listed with --dump, and the description in
# the listing is written again; both files must be the same byte for byte.
# A description whose transform track starts after frame 0 must be refused.
#
#   cmake -DWRITER=<tool> -DWORK=<folder> -DFOLDERS=<a>,<b> -P RoundTrip.cmake
string(REPLACE "," ";" folders "${FOLDERS}")
file(MAKE_DIRECTORY ${WORK})
set(descriptions)
foreach(folder ${folders})
  file(GLOB found ${folder}/*.anim.xml)
  list(APPEND descriptions ${found})
endforeach()
if(NOT descriptions)
  message(FATAL_ERROR "no animation descriptions in ${FOLDERS}")
endif()

foreach(src ${descriptions})
  get_filename_component(name ${src} NAME)
  execute_process(COMMAND ${WRITER} ${src} ${WORK}/${name}.first RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "${name}: the writer failed")
  endif()
  execute_process(COMMAND ${WRITER} --dump ${WORK}/${name}.first OUTPUT_VARIABLE listing RESULT_VARIABLE failed)
  string(FIND "${listing}" "<animation" at)
  if(failed OR at LESS 0)
    message(FATAL_ERROR "${name}: the listing failed:\n${listing}")
  endif()
  string(SUBSTRING "${listing}" ${at} -1 description)
  file(WRITE ${WORK}/${name}.listed.xml "${description}")
  execute_process(COMMAND ${WRITER} ${WORK}/${name}.listed.xml ${WORK}/${name}.second RESULT_VARIABLE failed)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK}/${name}.first ${WORK}/${name}.second
    RESULT_VARIABLE differs)
  if(failed OR differs)
    message(FATAL_ERROR "${name}: the listing does not describe the written file:\n${listing}")
  endif()
  message(STATUS "${name}: written and listed alike")
endforeach()

file(WRITE ${WORK}/late.xml "<animation times=\"0 1\"><scale><key frame=\"1\" x=\"1\" y=\"1\"/></scale></animation>")
execute_process(COMMAND ${WRITER} ${WORK}/late.xml ${WORK}/late.bin RESULT_VARIABLE failed ERROR_VARIABLE why)
if(NOT failed OR NOT why MATCHES "frame 0")
  message(FATAL_ERROR "a track without a key at frame 0 was not refused: ${why}")
endif()
