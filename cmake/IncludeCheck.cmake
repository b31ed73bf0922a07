# The include check: every source and every header compiled on its own,
# without optimisation or debug information, so that a file that does not
# include what it uses fails, even where the batches of the normal build
# (cmake/Unity.cmake) hide it behind another file of its batch, and a header
# reads alone as a language server or any other tool reads it. It is the
# target kezmire_include_check, outside the default build: scripts/test
# builds it. Each generated file includes its one file by a path relative to
# itself, so that the objects of two clones are the same and a compiler cache
# shares them. The files the builds compile one by one anyway (outside the
# batches) are not compiled again here.

set(KEZMIRE_INCLUDE_CHECK_DIR ${CMAKE_BINARY_DIR}/include-check)
# Without optimisation or debug information a test file compiles in about a
# fifth of the processor time it takes in the sanitizer build; only
# checking the syntax saves little more, and leaves no object for the build
# tool to find up to date.
set(KEZMIRE_INCLUDE_CHECK_OPTIONS -O0 -g0)
add_custom_target(kezmire_include_check)

# kezmire_check_files(<target> <files>...): an object library <target>, outside
# the default build, of one generated file for each of the files, which
# includes that file alone. Files of an earlier, longer list are removed.
function(kezmire_check_files target)
  set(check_dir ${KEZMIRE_INCLUDE_CHECK_DIR}/${target})
  set(check_files "")
  foreach(file ${ARGN})
    file(RELATIVE_PATH name ${CMAKE_SOURCE_DIR} ${file})
    set(check_file ${check_dir}/${name}.cpp)
    get_filename_component(folder ${check_file} DIRECTORY)
    file(RELATIVE_PATH relative ${folder} ${file})
    file(CONFIGURE OUTPUT ${check_file} CONTENT "#include \"${relative}\"\n")
    list(APPEND check_files ${check_file})
  endforeach()
  file(GLOB_RECURSE stale ${check_dir}/*.cpp)
  if(check_files)
    list(REMOVE_ITEM stale ${check_files})
  endif()
  if(stale)
    file(REMOVE ${stale})
  endif()
  add_library(${target} OBJECT EXCLUDE_FROM_ALL ${check_files})
  target_compile_options(${target} PRIVATE ${KEZMIRE_INCLUDE_CHECK_OPTIONS})
  add_dependencies(kezmire_include_check ${target})
endfunction()

# kezmire_header_check(<target> FOLDERS <folder>... USING <target>... [INCLUDES <dir>...]):
# every header under the folders (relative to the source tree), with the
# include folders, definitions and options of the USING targets.
function(kezmire_header_check target)
  cmake_parse_arguments(PARSE_ARGV 1 check "" "" "FOLDERS;USING;INCLUDES")
  set(globs "")
  foreach(folder ${check_FOLDERS})
    list(APPEND globs ${CMAKE_SOURCE_DIR}/${folder}/*.h)
  endforeach()
  file(GLOB_RECURSE headers CONFIGURE_DEPENDS ${globs})
  kezmire_check_files(${target} ${headers})
  target_link_libraries(${target} PRIVATE ${check_USING})
  target_include_directories(${target} PRIVATE ${check_INCLUDES})
endfunction()

# kezmire_source_check(<target> <files>...): the target's .cpp files (those of
# its batches, cmake/Unity.cmake), each
# with the include folders, definitions, options and libraries the target
# compiles it with (the check's own options come last and win).
function(kezmire_source_check target)
  set(check ${target}_sources_alone)
  kezmire_check_files(${check} ${ARGN})
  # Taken as they are, the target's own settings: the folders of the
  # libraries it links come with them, system folders as system folders.
  # The libraries are read when the build is written, as a later folder may
  # still add one.
  foreach(property INCLUDE_DIRECTORIES COMPILE_DEFINITIONS COMPILE_OPTIONS)
    get_target_property(${property} ${target} ${property})
    if(NOT ${property})
      set(${property} "")
    endif()
  endforeach()
  target_include_directories(${check} PRIVATE ${INCLUDE_DIRECTORIES})
  target_compile_definitions(${check} PRIVATE ${COMPILE_DEFINITIONS})
  target_compile_options(${check} BEFORE PRIVATE ${COMPILE_OPTIONS})
  target_link_libraries(${check} PRIVATE $<TARGET_PROPERTY:${target},LINK_LIBRARIES>)
endfunction()
