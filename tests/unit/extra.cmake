# The command line's terminal input is tested on its own, on a real pseudo-terminal.
target_sources(tst_terminal_input PRIVATE ${PROJECT_SOURCE_DIR}/cli/terminal_input_linux.cpp)
target_link_libraries(tst_terminal_input PRIVATE util)
target_link_libraries(tst_bridge_worker PRIVATE util)
# The service's link check reads the built programs.
add_dependencies(tst_tunneld_links velmora-tunneld velmora-cli)
