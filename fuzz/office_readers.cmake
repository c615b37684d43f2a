zt_fuzz(office_readers zt_office)
