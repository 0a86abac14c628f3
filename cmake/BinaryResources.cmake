# The constant data the plug-in embeds (module KelvoEditResources, header BinaryData.h).
#
# The factory banks are written by factory_bank_gen and kept in the repository, so a build
# needs no generator run. After a change to the generator or to the patch field map, build
# the target factory_banks to rewrite them; the test FactoryBanksUpToDate
# (tools/factory_banks.cmake) fails until then.

set(KELVO_FACTORY_BANKS ${CMAKE_CURRENT_SOURCE_DIR}/binaryResources/FactoryBanks.bin)

# The generator compiles the pure record and field-map sources itself: linking the shared
# code would make it depend on the very data it writes.
add_executable(factory_bank_gen
    ${CMAKE_CURRENT_SOURCE_DIR}/tools/FactoryBankGenerator.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/link/PatchFieldMap.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/link/PatchRecord.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/link/RecordCrc.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/link/TimeCurve.cpp)
target_include_directories(factory_bank_gen PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/link)
target_compile_options(factory_bank_gen PRIVATE -Wall -Wextra)

add_custom_target(factory_banks
    COMMAND factory_bank_gen ${KELVO_FACTORY_BANKS}
    DEPENDS factory_bank_gen
    COMMENT "Writing the factory banks"
    VERBATIM)

# Every SVG in panelIcons/ is embedded too (BinaryData names: file name with '.' -> '_').
file(GLOB KELVO_PANEL_ICONS CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/panelIcons/*.svg)
list(SORT KELVO_PANEL_ICONS)

juce_add_binary_data(KelvoEditResources SOURCES ${KELVO_FACTORY_BANKS} ${KELVO_PANEL_ICONS})
set_target_properties(KelvoEditResources PROPERTIES POSITION_INDEPENDENT_CODE TRUE)

# juceaide only re-runs when the list of files changes; make it follow their contents too.
add_custom_command(
    OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/juce_binarydata_KelvoEditResources/JuceLibraryCode/BinaryData1.cpp
    DEPENDS ${KELVO_FACTORY_BANKS} ${KELVO_PANEL_ICONS}
    APPEND)

target_link_libraries(KelvoEditPlugin PRIVATE KelvoEditResources)
