# Pictures of the editor: every tab at all seven GUI sizes, with the simulated synth connected,
# written to <build>/snapshots. Run as a test so CI keeps fresh pictures in the build folder.
if(TARGET kelvo_sim_ports)
    add_executable(kelvo_snapshot ${CMAKE_CURRENT_LIST_DIR}/snapshot/KelvoSnapshot.cpp)
    target_link_libraries(kelvo_snapshot PRIVATE kelvo_headers kelvo_sim_ports kelvo_sim)
    add_test(NAME kelvo_snapshot COMMAND kelvo_snapshot ${CMAKE_BINARY_DIR}/snapshots)
    set_tests_properties(kelvo_snapshot PROPERTIES LABELS gui TIMEOUT 180)
endif()
