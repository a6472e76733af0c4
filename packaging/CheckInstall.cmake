# Installs the build into a scratch prefix and fails unless the program, the desktop entry, the
# icon, the manual and the default pattern arrived; exit code 77 (skipped) only when the validator is missing.
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()

set(desktop ${PREFIX}/${DATADIR}/applications/shelflabels.desktop)
foreach(file ${PREFIX}/${BINDIR}/shelflabels
             ${desktop}
             ${PREFIX}/${DATADIR}/icons/hicolor/48x48/apps/shelflabels.png
             ${PREFIX}/${DATADIR}/icons/hicolor/256x256/apps/shelflabels.png
             ${PREFIX}/${MANUALDIR}/index.html
             ${PREFIX}/${PATTERN})
  if(NOT EXISTS ${file})
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()

# Every page of the manual links only to pages and pictures that were installed with it.
file(GLOB pages ${PREFIX}/${MANUALDIR}/*.html)
foreach(page ${pages})
  file(READ ${page} text)
  string(REGEX MATCHALL "(href|src)=\"[^\":#]+\"" links "${text}")
  foreach(link ${links})
    string(REGEX REPLACE "^(href|src)=\"([^\"]+)\"$" "\\2" target "${link}")
    get_filename_component(dir ${page} DIRECTORY)
    if(NOT EXISTS ${dir}/${target})
      message(FATAL_ERROR "${page} links to ${target}, which was not installed")
    endif()
  endforeach()
endforeach()

file(STRINGS ${desktop} names REGEX "^Name(\\[ja\\])?=")
list(LENGTH names count)
if(NOT count EQUAL 2)
  message(FATAL_ERROR "the desktop entry needs a Name and a Name[ja]: ${names}")
endif()

if(NOT VALIDATOR)
  message("desktop-file-validate is not installed; the desktop entry was not validated")
  cmake_language(EXIT 77)
endif()
execute_process(COMMAND ${VALIDATOR} ${desktop} RESULT_VARIABLE result
                OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT result EQUAL 0 OR out MATCHES "error")
  message(FATAL_ERROR "desktop-file-validate: ${out}")
endif()
