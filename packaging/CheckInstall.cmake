# Installs the build into a scratch prefix and fails unless the program, its three modules, the
# desktop entry, the icon, the manual and the default pattern arrived; exit code 77 (skipped) only
# when the validator is missing.
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()

set(desktop ${PREFIX}/${DATADIR}/applications/shelflabels.desktop)
foreach(file ${PREFIX}/${BINDIR}/shelflabels
             ${PREFIX}/${WINDOW_MODULE}
             ${PREFIX}/${PRINT_MODULE}
             ${PREFIX}/${WORKBOOK_MODULE}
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

# The installed program finds the pattern it ships relative to itself: a user with no data.txt of
# their own gets the test page at the place that pattern gives, not at the built-in 0.7/0.0.
set(fresh_config ${PREFIX}/fresh-config)
file(MAKE_DIRECTORY ${fresh_config})
execute_process(COMMAND ${CMAKE_COMMAND} -E env XDG_CONFIG_HOME=${fresh_config}
                        QT_QPA_PLATFORM=offscreen
                        ${PREFIX}/${BINDIR}/shelflabels --test-page ${PREFIX}/test-page.pdf
                RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE err)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the installed program wrote no test page (${result}): ${err}")
endif()
if(PDFTOTEXT)
  execute_process(COMMAND ${PDFTOTEXT} ${PREFIX}/test-page.pdf - OUTPUT_VARIABLE words)
  if(NOT words MATCHES "X 16.5 mm")
    message(FATAL_ERROR "the installed program did not start from its data.txt: ${words}")
  endif()
endif()

# The installed --print finds its module in the library folder: with a print system where nothing
# listens it gets as far as asking it.
execute_process(COMMAND ${CMAKE_COMMAND} -E env XDG_CONFIG_HOME=${fresh_config}
                        QT_QPA_PLATFORM=offscreen CUPS_SERVER=127.0.0.1:1
                        ${PREFIX}/${BINDIR}/shelflabels --print --printer Nowhere
                RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE err)
if(NOT err MATCHES "印刷システムに接続できません")
  message(FATAL_ERROR "the installed --print did not reach the print system (${result}): ${err}")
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
