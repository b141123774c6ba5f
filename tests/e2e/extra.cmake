# Every e2e test builds network namespaces with fixed names and the tunnel interface VelmoraTunnel:
# one at a time, here and (through the lock of velmora_add_tests) in every other run on the machine.
# They start the tunnel service, so it must be built first.
file(GLOB_RECURSE e2e_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/e2e/tst_*.cpp)
foreach(src ${e2e_sources})
  get_filename_component(name ${src} NAME_WE)
  set_tests_properties(${name} PROPERTIES RUN_SERIAL TRUE TIMEOUT 1500)
  if(TARGET velmora-tunneld)
    add_dependencies(${name} velmora-tunneld)
  endif()
endforeach()
