if(TARGET zt_bibliographyui)
  zt_bench(bibliography zt_bibliographyui)
endif()
