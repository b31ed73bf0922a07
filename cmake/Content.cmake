# Builds <build>/game from content/: text data is copied as it is; generated
# assets (images, fonts, sounds, animations) get their own rules below.
set(KEZMIRE_CONTENT_DIR ${CMAKE_SOURCE_DIR}/content)
set(KEZMIRE_GAME_DIR ${CMAKE_BINARY_DIR}/game)

file(GLOB_RECURSE KEZMIRE_CONTENT_TEXT RELATIVE ${KEZMIRE_CONTENT_DIR} CONFIGURE_DEPENDS
  ${KEZMIRE_CONTENT_DIR}/*.xml ${KEZMIRE_CONTENT_DIR}/*.txt ${KEZMIRE_CONTENT_DIR}/*.resrc
  ${KEZMIRE_CONTENT_DIR}/*.scene ${KEZMIRE_CONTENT_DIR}/*.level)
# Animation and movie descriptions are sources of the binary files below.
list(FILTER KEZMIRE_CONTENT_TEXT EXCLUDE REGEX "\\.(anim|movie)\\.xml$")

set(KEZMIRE_GAME_FILES)
foreach(rel ${KEZMIRE_CONTENT_TEXT})
  set(out ${KEZMIRE_GAME_DIR}/${rel})
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E copy ${KEZMIRE_CONTENT_DIR}/${rel} ${out}
    DEPENDS ${KEZMIRE_CONTENT_DIR}/${rel}
    COMMENT "game data: ${rel}" VERBATIM)
  list(APPEND KEZMIRE_GAME_FILES ${out})
endforeach()


# Bitmap fonts: each content/**/<name>.font style is rendered from a DejaVu
# face by our own tool into <name>.png and its description <name>.txt.
find_path(KEZMIRE_FONT_FACES_DIR DejaVuSans.ttf
  PATHS /usr/share/fonts/truetype/dejavu NO_DEFAULT_PATH REQUIRED)
file(GLOB_RECURSE KEZMIRE_CONTENT_FONTS RELATIVE ${KEZMIRE_CONTENT_DIR} CONFIGURE_DEPENDS
  ${KEZMIRE_CONTENT_DIR}/*.font)
foreach(rel ${KEZMIRE_CONTENT_FONTS})
  string(REGEX REPLACE "\\.font$" "" stem ${rel})
  set(out ${KEZMIRE_GAME_DIR}/${stem})
  get_filename_component(out_dir ${out} DIRECTORY)
  add_custom_command(OUTPUT ${out}.png ${out}.txt
    COMMAND ${CMAKE_COMMAND} -E make_directory ${out_dir}
    COMMAND kezmire_fontbake ${KEZMIRE_CONTENT_DIR}/${rel} ${KEZMIRE_FONT_FACES_DIR} ${out}
    COMMAND kezmire_pngpack ${out}.png ${out}.png
    DEPENDS kezmire_fontbake kezmire_pngpack ${KEZMIRE_CONTENT_DIR}/${rel}
    COMMENT "game font: ${stem}" VERBATIM)
  list(APPEND KEZMIRE_GAME_FILES ${out}.png ${out}.txt)
endforeach()

# Art: each content/**/<name>.svg becomes <name>.png at its own size and, for
# the images listed here as not needing one, no high-resolution variant;
# every other image also gets <name>@2x.png at twice the size. Each picture is
# drawn into a scratch file and kept only when the game's loader would take
# its size, so that art too large to load stops the build with a message.
# Every image, the fonts' too, is written again with unfiltered rows
# (tools/pngpack): the game decodes them all as it loads, and undoing an
# encoder's own choice of filters doubles that work.
find_program(KEZMIRE_RSVG_CONVERT rsvg-convert REQUIRED)
set(KEZMIRE_SVG_WITHOUT_2X
  mubicon.svg
  res/images/global/black_square_10.svg)
file(GLOB_RECURSE KEZMIRE_CONTENT_SVGS RELATIVE ${KEZMIRE_CONTENT_DIR} CONFIGURE_DEPENDS
  ${KEZMIRE_CONTENT_DIR}/*.svg)
foreach(rel ${KEZMIRE_CONTENT_SVGS})
  string(REGEX REPLACE "\\.svg$" "" stem ${rel})
  set(out ${KEZMIRE_GAME_DIR}/${stem})
  get_filename_component(out_dir ${out} DIRECTORY)
  add_custom_command(OUTPUT ${out}.png
    COMMAND ${CMAKE_COMMAND} -E make_directory ${out_dir}
    COMMAND ${KEZMIRE_RSVG_CONVERT} --format=png -o ${out}.new.png ${KEZMIRE_CONTENT_DIR}/${rel}
    COMMAND kezmire_imagecheck ${out}.new.png
    COMMAND kezmire_pngpack ${out}.new.png ${out}.png
    COMMAND ${CMAKE_COMMAND} -E rm -f ${out}.new.png
    DEPENDS kezmire_imagecheck kezmire_pngpack ${KEZMIRE_CONTENT_DIR}/${rel}
    COMMENT "game image: ${stem}.png" VERBATIM)
  list(APPEND KEZMIRE_GAME_FILES ${out}.png)
  if(NOT rel IN_LIST KEZMIRE_SVG_WITHOUT_2X)
    add_custom_command(OUTPUT ${out}@2x.png
      COMMAND ${CMAKE_COMMAND} -E make_directory ${out_dir}
      COMMAND ${KEZMIRE_RSVG_CONVERT} --format=png --zoom=2 -o ${out}@2x.new.png ${KEZMIRE_CONTENT_DIR}/${rel}
      COMMAND kezmire_imagecheck ${out}@2x.new.png
      COMMAND kezmire_pngpack ${out}@2x.new.png ${out}@2x.png
      COMMAND ${CMAKE_COMMAND} -E rm -f ${out}@2x.new.png
      DEPENDS kezmire_imagecheck kezmire_pngpack ${KEZMIRE_CONTENT_DIR}/${rel}
      COMMENT "game image: ${stem}@2x.png" VERBATIM)
    list(APPEND KEZMIRE_GAME_FILES ${out}@2x.png)
  endif()
endforeach()

# Keyframe animations and movies: each content/**/<name>.anim.xml or
# <name>.movie.xml description is written by our own tool into the binary
# <name>.anim.binuni or <name>.movie.binuni that the game loads.
file(GLOB_RECURSE KEZMIRE_CONTENT_ANIMS RELATIVE ${KEZMIRE_CONTENT_DIR} CONFIGURE_DEPENDS
  ${KEZMIRE_CONTENT_DIR}/*.anim.xml ${KEZMIRE_CONTENT_DIR}/*.movie.xml)
foreach(rel ${KEZMIRE_CONTENT_ANIMS})
  string(REGEX REPLACE "\\.xml$" ".binuni" out ${KEZMIRE_GAME_DIR}/${rel})
  get_filename_component(out_dir ${out} DIRECTORY)
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${out_dir}
    COMMAND kezmire_animwriter ${KEZMIRE_CONTENT_DIR}/${rel} ${out}
    DEPENDS kezmire_animwriter ${KEZMIRE_CONTENT_DIR}/${rel}
    COMMENT "game animation: ${rel}" VERBATIM)
  list(APPEND KEZMIRE_GAME_FILES ${out})
endforeach()

include(${CMAKE_CURRENT_LIST_DIR}/Sounds.cmake)

add_custom_target(game_data ALL DEPENDS ${KEZMIRE_GAME_FILES})
