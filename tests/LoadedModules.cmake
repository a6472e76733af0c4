# Run as `cmake -DPROGRAM=shelflabels -DLABEL_FILE=f.csv -DWORK=dir -P LoadedModules.cmake`: runs
# the program under the dynamic loader's trace and fails unless --print loaded the print module
# and never the window module, --print-pdf no module, nor the print system or the workbooks'
# libraries, and --import-products of a workbook the workbook module. ldd sees only
# what the program links; this sees what it opens while it runs. The print system is a loopback
# port where nothing listens, so --print ends at the first question, after loading the module.
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(env ${CMAKE_COMMAND} -E env LD_DEBUG=files QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8
        XDG_CONFIG_HOME=${WORK}/config XDG_DATA_HOME=${WORK}/data CUPS_SERVER=127.0.0.1:1)

# The files the loader opened, one a line.
function(traced_run out status_out)
  execute_process(COMMAND ${env} ${PROGRAM} ${ARGN} RESULT_VARIABLE status
                  OUTPUT_VARIABLE stdout ERROR_VARIABLE trace)
  string(REGEX MATCHALL "file=[^ \t\n]+" opened "${trace}")
  string(REGEX REPLACE "[^\n]*file=[^\n]*\n" "" messages "${trace}")
  set(${out} "${opened}" PARENT_SCOPE)
  set(${status_out} ${status} PARENT_SCOPE)
  set(messages "${messages}" PARENT_SCOPE)
endfunction()

function(expect_loaded opened what pattern wanted)
  string(REGEX MATCH "${pattern}" found "${opened}")
  if(wanted AND NOT found)
    message(SEND_ERROR "${what} did not load ${pattern}")
  elseif(NOT wanted AND found)
    message(SEND_ERROR "${what} loaded ${found}")
  endif()
endfunction()

traced_run(opened status --print --printer Nowhere ${LABEL_FILE})
if(NOT status EQUAL 1 OR NOT messages MATCHES "印刷システムに接続できません")
  message(FATAL_ERROR "--print did not reach the print system (${status}): ${messages}")
endif()
expect_loaded("${opened}" "--print" "shelflabels-print[.]so" TRUE)
# The control: the trace shows what the print module brings.
expect_loaded("${opened}" "--print" "libQt6PrintSupport[.]so" TRUE)
expect_loaded("${opened}" "--print" "libcups[.]so" TRUE)
expect_loaded("${opened}" "--print" "shelflabels-window[.]so" FALSE)

traced_run(opened status --print-pdf ${WORK}/sheet.pdf ${LABEL_FILE})
if(NOT status EQUAL 0)
  message(FATAL_ERROR "--print-pdf failed (${status}): ${messages}")
endif()
foreach(library "shelflabels-window[.]so" "shelflabels-print[.]so" "shelflabels-workbooks[.]so"
                "libQt6Widgets[.]so" "libQt6PrintSupport[.]so" "libcups[.]so" "libquazip"
                "libfreexl[.]so")
  expect_loaded("${opened}" "--print-pdf" "${library}" FALSE)
endforeach()

# A zip that is no workbook: the module's reader opens it and finds it damaged.
string(ASCII 80 75 3 4 zip_start)
file(WRITE ${WORK}/list.xlsx "${zip_start}not a workbook")
traced_run(opened status --import-products ${WORK}/list.xlsx)
if(NOT status EQUAL 2 OR NOT messages MATCHES "表計算のファイルとして読めません")
  message(FATAL_ERROR "--import-products did not read the workbook (${status}): ${messages}")
endif()
expect_loaded("${opened}" "--import-products" "shelflabels-workbooks[.]so" TRUE)
expect_loaded("${opened}" "--import-products" "libquazip" TRUE)
expect_loaded("${opened}" "--import-products" "shelflabels-window[.]so" FALSE)
