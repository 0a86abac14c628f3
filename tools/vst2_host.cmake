# The VST 2 test host: loads the built plug-in library through VSTPluginMain and checks it
# as a host sees it. Only the fst headers are needed; the plug-in is loaded, not linked.
if(TARGET KelvoEditPlugin_VST)
    add_executable(vst2_host_test ${CMAKE_CURRENT_LIST_DIR}/vst2host/Vst2HostTest.cpp ${CMAKE_CURRENT_LIST_DIR}/vst2host/Vst2HostSupport.cpp)
    # fst.h marks its open questions with #warning; they are not ours to answer here.
    target_compile_options(vst2_host_test PRIVATE -Wall -Wextra -Wno-cpp)
    target_link_libraries(vst2_host_test PRIVATE ${CMAKE_DL_LIBS})
    add_dependencies(vst2_host_test KelvoEditPlugin_VST)
    add_test(NAME vst2_host_test COMMAND vst2_host_test $<TARGET_FILE:KelvoEditPlugin_VST> ${KELVO_FACTORY_BANKS})
    set_tests_properties(vst2_host_test PROPERTIES TIMEOUT 120)
endif()

# The same library's editor in a real X11 window, idled by the host (run under Xvfb).
find_package(X11)
find_package(Threads)
if(TARGET KelvoEditPlugin_VST AND X11_FOUND)
    add_executable(vst2_editor_host_test ${CMAKE_CURRENT_LIST_DIR}/vst2host/Vst2EditorHostTest.cpp
                                     ${CMAKE_CURRENT_LIST_DIR}/vst2host/Vst2HostSupport.cpp)
    target_compile_options(vst2_editor_host_test PRIVATE -Wall -Wextra -Wno-cpp)
    target_include_directories(vst2_editor_host_test PRIVATE ${X11_INCLUDE_DIR})
    target_link_libraries(vst2_editor_host_test PRIVATE ${X11_LIBRARIES} ${CMAKE_DL_LIBS} Threads::Threads)
    add_dependencies(vst2_editor_host_test KelvoEditPlugin_VST)
    add_test(NAME vst2_editor_host_test COMMAND vst2_editor_host_test $<TARGET_FILE:KelvoEditPlugin_VST>)
    set_tests_properties(vst2_editor_host_test PROPERTIES LABELS gui TIMEOUT 120)
endif()

# The hosts declare the plug-in's C interface themselves, as any host does, so its function
# types differ in name from the plug-in's own though not in layout: the function-type check
# of UndefinedBehaviorSanitizer would take every call across for a fault.
#
# The plug-in library takes ALSA in with it and, unloaded, leaves ALSA's global configuration
# behind (ALSA frees it only when asked to, which no program does); with ALSA gone too, the
# leak check at exit would find that memory held by nothing. Loaded ahead of the host, ALSA
# stays and still holds it.
if(KELVO_ASAN)
    find_library(KELVO_ALSA_LIBRARY NAMES libasound.so.2 asound REQUIRED)
    foreach(host vst2_host_test vst2_editor_host_test)
        if(TARGET ${host})
            target_compile_options(${host} PRIVATE -fno-sanitize=function)
            set_tests_properties(${host} PROPERTIES ENVIRONMENT "LD_PRELOAD=${KELVO_ALSA_LIBRARY}")
        endif()
    endforeach()
endif()
