# Checks the animation writer against its own listing: every animation and
# movie description in the given folders (and their subfolders) is written,
# listed with --dump, and the description in the listing is written again;
# both files must be the same byte for byte. A description whose transform
# track starts after frame 0, and a movie actor without an animation, must be
# refused.
#
#   cmake -DWRITER=<tool> -DWORK=<folder> -DFOLDERS=<a>,<b> -P RoundTrip.cmake
string(REPLACE "," ";" folders "${FOLDERS}")
file(MAKE_DIRECTORY ${WORK}/first ${WORK}/second)
set(descriptions)
foreach(folder ${folders})
  file(GLOB_RECURSE found ${folder}/*.anim.xml ${folder}/*.movie.xml)
  list(APPEND descriptions ${found})
endforeach()
if(NOT descriptions)
  message(FATAL_ERROR "no descriptions in ${FOLDERS}")
endif()

foreach(src ${descriptions})
  get_filename_component(name ${src} NAME)
  string(REGEX REPLACE "\\.xml$" ".binuni" file ${name})
  execute_process(COMMAND ${WRITER} ${src} ${WORK}/first/${file} RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "${name}: the writer failed")
  endif()
  execute_process(COMMAND ${WRITER} --dump ${WORK}/first/${file} OUTPUT_VARIABLE listing RESULT_VARIABLE failed)
  string(FIND "${listing}" "<movie>" at)
  if(at LESS 0)
    string(FIND "${listing}" "<animation" at)
  endif()
  if(failed OR at LESS 0)
    message(FATAL_ERROR "${name}: the listing failed:\n${listing}")
  endif()
  string(SUBSTRING "${listing}" ${at} -1 description)
  file(WRITE ${WORK}/${name}.listed.xml "${description}")
  execute_process(COMMAND ${WRITER} ${WORK}/${name}.listed.xml ${WORK}/second/${file} RESULT_VARIABLE failed)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK}/first/${file} ${WORK}/second/${file}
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
file(WRITE ${WORK}/still.xml "<movie><image id=\"IMAGE_X\"/></movie>")
execute_process(COMMAND ${WRITER} ${WORK}/still.xml ${WORK}/still.bin RESULT_VARIABLE failed ERROR_VARIABLE why)
if(NOT failed OR NOT why MATCHES "animation")
  message(FATAL_ERROR "a movie actor without an animation was not refused: ${why}")
endif()
