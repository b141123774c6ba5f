# The tunnel service's protocol test runs the real velmora-tunneld.
if(TARGET velmora-tunneld AND TARGET tst_tunneld_protocol)
  add_dependencies(tst_tunneld_protocol velmora-tunneld)
endif()
# Runs every velmora-cli command and the window program twenty times each.
if(TARGET tst_debug_logging_exit)
  add_dependencies(tst_debug_logging_exit velmora)
  set_tests_properties(tst_debug_logging_exit PROPERTIES TIMEOUT 1200)
endif()
