# Embedded translations of the workbench: each .ts file is compiled by
# lrelease and put into the target's resources as ":/quill_<lang>.qm", where
# the application's translation loader looks for it.
function(quill_add_translations target)
  qt_add_translations(${target}
    TS_FILES
      ${CMAKE_SOURCE_DIR}/resources/quill_en.ts
      ${CMAKE_SOURCE_DIR}/resources/quill_de.ts
    RESOURCE_PREFIX "/"
    LRELEASE_OPTIONS -silent)
endfunction()
