# The native PowerPoint writer and reader beside the converter path.
zt_bench(office_native zt_importexport Qt6::Widgets)
