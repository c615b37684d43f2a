zt_fuzz(app_inputs zt_app)
