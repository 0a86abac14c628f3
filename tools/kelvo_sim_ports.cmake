# The simulated Kelvo-6 on virtual MIDI ports, for the tests and the Standalone application.
# The VST build never links it.
if(TARGET kelvo_sim)
    add_library(kelvo_sim_ports STATIC ${CMAKE_CURRENT_LIST_DIR}/sim/SimMidiPorts.cpp)
    target_include_directories(kelvo_sim_ports PUBLIC ${CMAKE_CURRENT_LIST_DIR}/sim)
    target_link_libraries(kelvo_sim_ports PUBLIC kelvo_sim PRIVATE kelvo_headers)

    if(TARGET KelvoEditPlugin_Standalone)
        target_sources(KelvoEditPlugin_Standalone PRIVATE ${CMAKE_CURRENT_LIST_DIR}/sim/StandaloneSimulatorHook.cpp)
        target_link_libraries(KelvoEditPlugin_Standalone PRIVATE kelvo_sim_ports kelvo_sim)
    endif()
endif()
