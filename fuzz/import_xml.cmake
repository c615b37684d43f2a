# The importers need only the package library, so their two files are built
# in rather than the whole import and export library with the window stack.
zt_fuzz(import_xml zt_package Qt6::Gui)
target_sources(fuzz_import_xml PRIVATE
  ${CMAKE_SOURCE_DIR}/src/importexport/KPXSLDocumentImporters.cpp
  ${CMAKE_SOURCE_DIR}/src/importexport/KPImportRegistration.cpp)
