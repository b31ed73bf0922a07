# kezmire_unity_build(<target> <batch size> [<regex>]): compiles the target's
# .cpp files (those whose path matches the regex, when one is given) in batches, each batch one generated file that includes them. Parsing the
# shared headers once per batch rather than once per file is where the time
# goes. CMake's own unity build names the included files by absolute path,
# so the objects of two clones would differ and a compiler cache could never
# share them; these batch files name them relative to themselves.
# Each file of a batch is also compiled on its own in the include check
# (cmake/IncludeCheck.cmake): a file that misses an include compiles in a
# batch where an earlier file has it.
# Call it after the target's last source and setting are added.
function(kezmire_unity_build target batch_size)
  if(NOT KEZMIRE_UNITY_BUILD)
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  get_target_property(source_dir ${target} SOURCE_DIR)
  set(unity_dir ${CMAKE_CURRENT_BINARY_DIR}/unity/${target})
  set(batch "")
  set(count 0)
  set(index 0)
  set(unity_files "")
  list(FILTER sources INCLUDE REGEX "\\.cpp$")
  if(ARGC GREATER 2)
    list(FILTER sources INCLUDE REGEX "${ARGV2}")
  endif()
  set(batched "")
  foreach(source ${sources})
    get_filename_component(path ${source} ABSOLUTE BASE_DIR ${source_dir})
    list(APPEND batched ${path})
    file(RELATIVE_PATH relative ${unity_dir} ${path})
    string(APPEND batch "#include \"${relative}\"\n")
    set_source_files_properties(${source} PROPERTIES HEADER_FILE_ONLY ON)
    math(EXPR count "${count} + 1")
    if(count EQUAL batch_size)
      file(CONFIGURE OUTPUT ${unity_dir}/unity_${index}.cpp CONTENT "${batch}")
      list(APPEND unity_files ${unity_dir}/unity_${index}.cpp)
      math(EXPR index "${index} + 1")
      set(batch "")
      set(count 0)
    endif()
  endforeach()
  if(count GREATER 0)
    file(CONFIGURE OUTPUT ${unity_dir}/unity_${index}.cpp CONTENT "${batch}")
    list(APPEND unity_files ${unity_dir}/unity_${index}.cpp)
  endif()
  # Batch files of an earlier, longer list would only mislead a reader.
  file(GLOB stale ${unity_dir}/unity_*.cpp)
  list(REMOVE_ITEM stale ${unity_files})
  if(stale)
    file(REMOVE ${stale})
  endif()
  target_sources(${target} PRIVATE ${unity_files})
  kezmire_source_check(${target} ${batched})
endfunction()
