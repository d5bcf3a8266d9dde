# Runs as cmake -P: LUPDATE, CATALOGUE (the committed .ts), COPY (a scratch path) and
# SOURCES (the folders or files whose texts the catalogue translates). Fails when lupdate
# finds a text without a finished translation, or a translation of a text that is gone.
configure_file(${CATALOGUE} ${COPY} COPYONLY)
execute_process(COMMAND ${LUPDATE} -silent -locations none ${SOURCES} -ts ${COPY}
  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "lupdate failed: ${output}")
endif()
file(STRINGS ${COPY} untranslated REGEX "type=\"(unfinished|vanished|obsolete)\"")
if(untranslated)
  file(STRINGS ${COPY} lines)
  set(report)
  set(source)
  foreach(line IN LISTS lines)
    if(line MATCHES "<source>(.*)</source>")
      set(source "${CMAKE_MATCH_1}")
    elseif(line MATCHES "type=\"(unfinished|vanished|obsolete)\"")
      string(APPEND report "\n  ${CMAKE_MATCH_1}: ${source}")
    endif()
  endforeach()
  message(FATAL_ERROR "${CATALOGUE} is not in step with the sources "
    "(run lupdate and translate):${report}")
endif()
