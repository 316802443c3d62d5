# Sources are globbed per library so that a new file needs no CMake edit.
function(velto_library name dir)
  file(GLOB_RECURSE _src CONFIGURE_DEPENDS
       ${dir}/*.cpp ${dir}/*.h ${dir}/*.qrc)
  if(NOT _src)
    # A library whose area has no code yet still exists so that the link graph holds.
    set(_empty ${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp)
    file(WRITE ${_empty} "")
    set(_src ${_empty})
  endif()
  add_library(${name} STATIC ${_src})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  velto_autogen_follows_sources(${name} "${_src}")
endfunction()

# AUTOMOC skips its scan when only the set of files changed (a new header with Q_OBJECT), so
# when the globbed list differs from the last configure its timestamp is removed to force a scan.
function(velto_autogen_follows_sources target sources)
  set(_list ${CMAKE_CURRENT_BINARY_DIR}/${target}_sources.txt)
  string(REPLACE ";" "\n" _content "${sources}")
  set(_old "")
  if(EXISTS ${_list})
    file(READ ${_list} _old)
  endif()
  if(NOT _old STREQUAL "${_content}")
    file(WRITE ${_list} "${_content}")
    file(REMOVE ${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/timestamp)
  endif()
endfunction()

# One test executable per folder under tests/<library>/, named test_<library>_<folder>; a folder
# that only holds folders (tests/ui/modules/) gives one per folder inside it
# (test_ui_modules_activity). Tests run without a display (offscreen) unless their folder name
# ends in "_x11"; those run in the private X session that scripts/run-tests starts and carry the
# label "x11"; they share its pointer, keyboard and screens, so they run one at a time.
function(velto_test_folders lib)
  file(GLOB _dirs LIST_DIRECTORIES true ${CMAKE_CURRENT_SOURCE_DIR}/${lib}/*)
  foreach(_d ${_dirs})
    if(IS_DIRECTORY ${_d})
      get_filename_component(_area ${_d} NAME)
      file(GLOB _own ${_d}/*.cpp ${_d}/*.h)
      file(GLOB _inner LIST_DIRECTORIES true ${_d}/*)
      if(NOT _own AND _inner)
        foreach(_i ${_inner})
          if(IS_DIRECTORY ${_i})
            get_filename_component(_sub ${_i} NAME)
            velto_test_executable(${lib}_${_area}_${_sub} ${_i} ${ARGN})
          endif()
        endforeach()
      else()
        velto_test_executable(${lib}_${_area} ${_d} ${ARGN})
      endif()
    endif()
  endforeach()
endfunction()

function(velto_test_executable name dir)
  file(GLOB_RECURSE _src CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h)
  if(NOT _src)
    return()
  endif()
  set(_t test_${name})
  add_executable(${_t} ${_src})
  velto_autogen_follows_sources(${_t} "${_src}")
  target_link_libraries(${_t} PRIVATE velto_test_support ${ARGN})
  target_precompile_headers(${_t} REUSE_FROM velto_test_support)
  if(name MATCHES "_x11$")
    gtest_discover_tests(${_t} DISCOVERY_MODE PRE_TEST
      PROPERTIES LABELS "x11" ENVIRONMENT "VELTO_TESTING=1" RESOURCE_LOCK desktop-session
      DISCOVERY_TIMEOUT 60)
  else()
    gtest_discover_tests(${_t} DISCOVERY_MODE PRE_TEST
      PROPERTIES LABELS "unit" ENVIRONMENT "QT_QPA_PLATFORM=offscreen;VELTO_TESTING=1"
      DISCOVERY_TIMEOUT 60)
  endif()
endfunction()

# AUTOMOC runs moc through scripts/moc-cache, which keeps its outputs across builds and clones:
# a fresh clone otherwise spends minutes of processor time in moc. VELTO_MOC_CACHE=off at
# configure time runs moc directly.
function(velto_cache_moc)
  # The system's interpreter: a version manager's shim would cost a tenth of a second per file.
  find_program(VELTO_PYTHON3 python3 PATHS /usr/bin NO_DEFAULT_PATH)
  if(NOT VELTO_PYTHON3)
    find_program(VELTO_PYTHON3 python3)
  endif()
  get_target_property(_moc Qt6::moc LOCATION)
  if(NOT VELTO_PYTHON3 OR NOT _moc OR "$ENV{VELTO_MOC_CACHE}" STREQUAL "off")
    return()
  endif()
  set(_wrapper ${CMAKE_BINARY_DIR}/moc-cached)
  file(WRITE ${_wrapper}.tmp
       "#!/bin/sh\nexec '${VELTO_PYTHON3}' '${CMAKE_SOURCE_DIR}/scripts/moc-cache' '${_moc}' '${CMAKE_SOURCE_DIR}' \"$@\"\n")
  file(CHMOD ${_wrapper}.tmp FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
       WORLD_READ WORLD_EXECUTE)
  file(RENAME ${_wrapper}.tmp ${_wrapper})
  foreach(_dir ${CMAKE_SOURCE_DIR} ${ARGN})
    get_property(_targets DIRECTORY ${_dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(_t ${_targets})
      get_target_property(_automoc ${_t} AUTOMOC)
      if(_automoc)
        set_target_properties(${_t} PROPERTIES AUTOMOC_EXECUTABLE ${_wrapper})
      endif()
    endforeach()
  endforeach()
endfunction()
