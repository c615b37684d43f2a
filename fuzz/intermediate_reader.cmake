zt_fuzz(intermediate_reader zt_package Qt6::Gui)
