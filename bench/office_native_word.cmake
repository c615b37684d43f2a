# The native Word writer and reader beside the converter's Word export and import.
zt_bench(office_native_word zt_importexport Qt6::Widgets)
