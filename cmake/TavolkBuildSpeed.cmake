# What keeps a build of this project quick on a small machine: ccache when it is installed, shared by
# every clone, and the lld linker when the compiler takes it. The presets ask for line tables only (-g1):
# a backtrace and a sanitizer's report still name file and line, and a unit that includes Qt compiles in
# a half to three quarters of the time full debug information takes. Precompiled headers were measured and
# left out: with debug information a precompiled Qt header is 200-240 MB, read by every compile; the
# tests' folder built in the same wall time without them, with a third less system time.

find_program(TAVOLK_CCACHE ccache)
if(TAVOLK_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  # Precompiled headers are only cacheable with these sloppiness settings. Two clones of the project
  # share one cache: paths under the source folder are hashed relative to it, the build folder is
  # not hashed, and the objects name the sources relative to the source folder (so a debugger is
  # started from there), which keeps debug information and __FILE__ the same in every clone.
  set(CMAKE_CXX_COMPILER_LAUNCHER
      env "CCACHE_BASEDIR=${PROJECT_SOURCE_DIR}" CCACHE_NOHASHDIR=1
      "CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime"
      ${TAVOLK_CCACHE})
  add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}/=)
endif()

include(CheckLinkerFlag)
check_linker_flag(CXX "-fuse-ld=lld" TAVOLK_HAS_LLD)
if(TAVOLK_HAS_LLD)
  add_link_options(-fuse-ld=lld)
endif()

# moc runs only where it has work: every target with a source that declares a QObject class gets
# AUTOMOC, found by reading the sources once all targets exist. Call at the end of the top-level list.
function(tavolk_moc_where_needed)
  set(folders ${PROJECT_SOURCE_DIR})
  while(folders)
    list(POP_FRONT folders folder)
    get_directory_property(children DIRECTORY ${folder} SUBDIRECTORIES)
    list(APPEND folders ${children})
    get_directory_property(targets DIRECTORY ${folder} BUILDSYSTEM_TARGETS)
    foreach(target ${targets})
      get_target_property(type ${target} TYPE)
      if(type STREQUAL "UTILITY" OR type STREQUAL "INTERFACE_LIBRARY")
        continue()
      endif()
      get_target_property(sources ${target} SOURCES)
      get_target_property(source_dir ${target} SOURCE_DIR)
      foreach(source ${sources})
        if(source MATCHES "\\$<" OR NOT source MATCHES "\\.(h|cpp)$")
          continue()
        endif()
        if(NOT IS_ABSOLUTE ${source})
          set(source ${source_dir}/${source})
        endif()
        if(EXISTS ${source})
          file(STRINGS ${source} declares REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE" LIMIT_COUNT 1)
          if(declares)
            set_target_properties(${target} PROPERTIES AUTOMOC ON)
            break()
          endif()
        endif()
      endforeach()
    endforeach()
  endwhile()
endfunction()

# The Qt libraries' sources are compiled eight to a unit: most of a unit's time goes to Qt's headers,
# so reading them once for eight sources halved a cold build of those libraries (231 s of processor time
# to 108 s). A change to one source recompiles its unit, some seconds more. g++ warns of a class that
# uses a file-local type whenever its source is not the unit's main file; within one unit that guards
# against nothing.
function(tavolk_compile_in_units)
  foreach(target ${ARGN})
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
    target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
  endforeach()
endfunction()
