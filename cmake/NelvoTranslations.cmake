# Qt's translation tools (qt6-l10n-tools), found beside Qt's own build tools.
get_target_property(_nelvo_moc Qt6::moc IMPORTED_LOCATION)
get_filename_component(_nelvo_qt_tools "${_nelvo_moc}" DIRECTORY)
find_program(NELVO_LRELEASE NAMES lrelease lrelease-qt6 REQUIRED
  HINTS "${_nelvo_qt_tools}/../bin" "${_nelvo_qt_tools}")
find_program(NELVO_LUPDATE NAMES lupdate lupdate-qt6 REQUIRED
  HINTS "${_nelvo_qt_tools}/../bin" "${_nelvo_qt_tools}")

# Builds each .ts catalogue into a .qm with lrelease and embeds it in target under
# :/translations/, so the program finds its catalogues wherever it is installed.
function(nelvo_embed_translations target)
  set(qm_files)
  foreach(ts IN LISTS ARGN)
    get_filename_component(name "${ts}" NAME_WE)
    set(qm "${CMAKE_CURRENT_BINARY_DIR}/translations/${name}.qm")
    add_custom_command(OUTPUT "${qm}"
      COMMAND "${NELVO_LRELEASE}" -silent "${ts}" -qm "${qm}"
      DEPENDS "${ts}" VERBATIM)
    list(APPEND qm_files "${qm}")
  endforeach()
  set_source_files_properties(${qm_files} PROPERTIES GENERATED TRUE)
  qt_add_resources(${target} "${target}_translations" PREFIX "/translations"
    BASE "${CMAKE_CURRENT_BINARY_DIR}/translations" FILES ${qm_files})
endfunction()

# A test that fails while a text of the sources has no finished translation in its committed
# catalogue, or the catalogue keeps a text the sources no longer have: lupdate brings a copy
# of the catalogue up to date with the sources, and the copy is checked.
function(nelvo_add_translation_test name ts)
  add_test(NAME ${name}
    COMMAND ${CMAKE_COMMAND} -DLUPDATE=${NELVO_LUPDATE} -DCATALOGUE=${ts}
      -DCOPY=${CMAKE_CURRENT_BINARY_DIR}/${name}.ts "-DSOURCES=${ARGN}"
      -P ${PROJECT_SOURCE_DIR}/cmake/CheckTranslations.cmake)
endfunction()
