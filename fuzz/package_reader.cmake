zt_fuzz(package_reader zt_package)
