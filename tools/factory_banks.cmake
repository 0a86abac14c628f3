# The embedded factory banks must be exactly what the generator writes from the current
# field map (generator and resource module: cmake/BinaryResources.cmake).
add_test(NAME FactoryBanksUpToDate COMMAND factory_bank_gen --check ${KELVO_FACTORY_BANKS})
