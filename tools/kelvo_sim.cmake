# The simulated Kelvo-6 synthesizer: plain C++17, no JUCE and none of the plug-in's code, so
# that it can stand as an independent oracle for the plug-in's protocol.
add_library(kelvo_sim STATIC
    ${CMAKE_CURRENT_LIST_DIR}/sim/KelvoSim.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sim/SimCodec.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sim/SimFieldMap.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sim/SimRecord.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sim/SimScreenEncoder.cpp)
target_include_directories(kelvo_sim PUBLIC ${CMAKE_CURRENT_LIST_DIR}/sim)
target_compile_features(kelvo_sim PUBLIC cxx_std_17)
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    target_compile_options(kelvo_sim PRIVATE -Wall -Wextra -Wpedantic -Wconversion -Wshadow)
endif()
