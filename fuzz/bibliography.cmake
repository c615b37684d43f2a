zt_fuzz(bibliography zt_bibliographyui Qt6::Widgets)
