zt_fuzz(reference_messages zt_bibliographyui Qt6::Widgets)
