# The power filter file reader is compiled in alone: it needs only the model,
# not the interface layers of the library it belongs to.
zt_fuzz(power_filter zt_model SOURCES ${PROJECT_SOURCE_DIR}/src/inspectors/KPPowerFilterFile.cpp)
