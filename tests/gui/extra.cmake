# The GUI program's own window is a library of host/.
target_link_libraries(tst_host_window PRIVATE velmora_host)
target_link_libraries(tst_host_shell PRIVATE velmora_host)
# Starts its own X server and tray host: the tray is real there.
target_link_libraries(tst_host_tray PRIVATE velmora_host)
set_tests_properties(tst_host_tray PROPERTIES ENVIRONMENT
  "VELMORA_TEST_ARTIFACTS=${VELMORA_TEST_ARTIFACTS};QT_LOGGING_RULES=velmora.*.debug=true")
# Runs the tray in child processes of its own, each with an X server and a private session bus.
target_link_libraries(tst_host_notifications PRIVATE velmora_host)
