# The GUI program's own window is a library of host/.
target_link_libraries(tst_host_window PRIVATE velmora_host)
