# The importers need only the package library (see fuzz/import_xml.cmake).
zt_bench(importexport_import zt_package Qt6::Widgets)
target_sources(bench_importexport_import PRIVATE
  ${CMAKE_SOURCE_DIR}/src/importexport/KPXSLDocumentImporters.cpp
  ${CMAKE_SOURCE_DIR}/src/importexport/KPImportRegistration.cpp)
