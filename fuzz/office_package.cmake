zt_fuzz(office_package zt_office)
