zt_bench(package zt_package Qt6::Widgets)
