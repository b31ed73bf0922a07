# kezmire_header_check(<target> FOLDERS <folder>... USING <target>... [INCLUDES <dir>...]):
# compiles every header under the folders (relative to the source tree) on
# its own, each in a generated file that includes nothing else, with the
# include folders, definitions and options of the USING targets. A header that
# compiles only after another include fails the build here, as it fails a
# language server or any other tool that reads it alone. Each generated file
# names its header relative to itself, so that the objects of two clones are
# the same and a compiler cache shares them.
function(kezmire_header_check target)
  cmake_parse_arguments(PARSE_ARGV 1 check "" "" "FOLDERS;USING;INCLUDES")
  set(check_dir ${CMAKE_CURRENT_BINARY_DIR}/headers/${target})
  set(globs "")
  foreach(folder ${check_FOLDERS})
    list(APPEND globs ${CMAKE_SOURCE_DIR}/${folder}/*.h)
  endforeach()
  file(GLOB_RECURSE headers CONFIGURE_DEPENDS ${globs})
  set(check_files "")
  foreach(header ${headers})
    file(RELATIVE_PATH name ${CMAKE_SOURCE_DIR} ${header})
    set(check_file ${check_dir}/${name}.cpp)
    get_filename_component(folder ${check_file} DIRECTORY)
    file(RELATIVE_PATH relative ${folder} ${header})
    file(CONFIGURE OUTPUT ${check_file} CONTENT "#include \"${relative}\"\n")
    list(APPEND check_files ${check_file})
  endforeach()
  # Files of a header since removed would only mislead a reader.
  file(GLOB_RECURSE stale ${check_dir}/*.h.cpp)
  if(check_files)
    list(REMOVE_ITEM stale ${check_files})
  endif()
  if(stale)
    file(REMOVE ${stale})
  endif()
  add_library(${target} OBJECT ${check_files})
  target_link_libraries(${target} PRIVATE ${check_USING})
  target_include_directories(${target} PRIVATE ${check_INCLUDES})
endfunction()
