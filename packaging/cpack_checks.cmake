# Read by cpack for each generator (CPACK_PROJECT_CONFIG_FILE).
if(CPACK_GENERATOR STREQUAL "DEB" AND NOT CPACK_QUILLORY_BUNDLE_TYPE STREQUAL "deb")
  message(FATAL_ERROR "A .deb must hold a build configured with -DQUILLORY_BUNDLE_TYPE=deb, "
                      "or its updater cannot install updates; reconfigure and build again.")
endif()
