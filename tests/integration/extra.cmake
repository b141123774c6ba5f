# The tunnel service's protocol test runs the real velmora-tunneld.
if(TARGET velmora-tunneld AND TARGET tst_tunneld_protocol)
  add_dependencies(tst_tunneld_protocol velmora-tunneld)
endif()
