cmake_minimum_required(VERSION 3.25)
# Builds the Debian package, unpacks it into an empty root and runs the program from there: the
# package itself holds everything of its own the program needs (its modules, pattern), and its
# Depends names the packages of every Qt plugin the program loads at run time, which shared-library
# dependencies cannot find (the SQLite driver of the product master, the platform plugins).
# Exit code 77 (skipped) when dpkg is not there.
if(NOT DPKG_DEB OR NOT DPKG)
  message("dpkg-deb or dpkg is not installed; the package was not checked")
  cmake_language(EXIT 77)
endif()
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(COMMAND ${CPACK} --config ${BUILD_DIR}/CPackConfig.cmake -G DEB -B ${WORK}/out
                RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cpack failed (${result}): ${out}")
endif()
file(GLOB debs ${WORK}/out/*.deb)
list(LENGTH debs count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "cpack made ${count} packages: ${debs}")
endif()

execute_process(COMMAND ${DPKG_DEB} -f ${debs} Depends OUTPUT_VARIABLE depends
                OUTPUT_STRIP_TRAILING_WHITESPACE)
string(REGEX REPLACE " *\\([^)]*\\)" "" depends "${depends}")
string(REPLACE ", " ";" depends "${depends}")
string(REPLACE "|" ";" depends "${depends}")
# The package each run-time plugin comes from, asked of this machine's dpkg database.
foreach(plugin ${PLUGINS})
  execute_process(COMMAND ${DPKG} -S ${plugin} OUTPUT_VARIABLE owner RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "no package here holds ${plugin}")
  endif()
  string(REGEX REPLACE "^([^:]+):.*$" "\\1" owner "${owner}")
  if(NOT owner IN_LIST depends)
    message(FATAL_ERROR "the package's Depends lacks ${owner} (for ${plugin}): ${depends}")
  endif()
endforeach()

set(root ${WORK}/root)
execute_process(COMMAND ${DPKG_DEB} -x ${debs} ${root} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "dpkg-deb -x failed: ${result}")
endif()
set(program ${root}/usr/bin/shelflabels)
set(env ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY --unset=QT_QPA_PLATFORM
        XDG_CONFIG_HOME=${WORK}/config XDG_DATA_HOME=${WORK}/data)
function(run_packaged what)
  execute_process(COMMAND ${env} ${program} ${ARGN} RESULT_VARIABLE result
                  OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "the packaged program failed ${what} (${result}): ${out} ${err}")
  endif()
  set(out "${out}" PARENT_SCOPE)
endfunction()

run_packaged("--help" --help)
if(NOT out MATCHES "--print-pdf")
  message(FATAL_ERROR "--help printed no usage: ${out}")
endif()
run_packaged("--print-pdf" --print-pdf ${WORK}/sheet.pdf)
file(READ ${WORK}/sheet.pdf head LIMIT 5 HEX)
if(NOT head STREQUAL "255044462d")
  message(FATAL_ERROR "--print-pdf wrote no PDF")
endif()
file(WRITE ${WORK}/products.csv "JAN,品名,売価\n4901234567894,package check,198\n")
run_packaged("--import-products" --import-products ${WORK}/products.csv)
if(NOT EXISTS ${WORK}/data/shelflabels/products.sqlite)
  message(FATAL_ERROR "--import-products wrote no master: ${out}")
endif()
# A workbook is read by the workbook module the package installed: a zip that is no workbook
# gets the reader's own answer, not the missing module's.
string(ASCII 80 75 3 4 zip_start)
file(WRITE ${WORK}/products.xlsx "${zip_start}not a workbook")
execute_process(COMMAND ${env} ${program} --import-products ${WORK}/products.xlsx
                RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT err MATCHES "表計算のファイルとして読めません")
  message(FATAL_ERROR "the packaged --import-products did not read the workbook (${result}): ${err}")
endif()
# --print finds the print module the package installed: with a print system where nothing
# listens it gets as far as asking it.
execute_process(COMMAND ${env} CUPS_SERVER=127.0.0.1:1 ${program} --print --printer Nowhere
                RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT err MATCHES "印刷システムに接続できません")
  message(FATAL_ERROR "the packaged --print did not reach the print system (${result}): ${err}")
endif()
