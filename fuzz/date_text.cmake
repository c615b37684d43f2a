zt_fuzz(date_text zt_dates)
