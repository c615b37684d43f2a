# The native Word writer and reader beside the converter's Word export and import.
zt_bench(office_native zt_importexport Qt6::Widgets)
