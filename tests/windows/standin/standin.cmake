# The Windows branches of the point-cache library's lower layers and their check program, built
# over the stand-in system interface of this folder so that they run on this system too.
file(GLOB EKZ_STANDIN_SOURCES CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/components/hx/Base/Utility/*.cpp
  ${PROJECT_SOURCE_DIR}/components/iff/*.cpp)
add_executable(hxwin_standin_test
  ${PROJECT_SOURCE_DIR}/tests/windows/hxwin_test.cpp
  ${PROJECT_SOURCE_DIR}/tests/windows/standin/windows.cpp
  ${EKZ_STANDIN_SOURCES})
target_compile_definitions(hxwin_standin_test PRIVATE HX_WINDOWS_STANDIN)
target_include_directories(hxwin_standin_test PRIVATE
  ${PROJECT_SOURCE_DIR}/tests/windows/standin ${PROJECT_SOURCE_DIR}/components)
target_compile_options(hxwin_standin_test PRIVATE ${EKZ_WARNING_FLAGS})
target_link_libraries(hxwin_standin_test PRIVATE Threads::Threads)
set(EKZ_STANDIN_RUN ${PROJECT_BINARY_DIR}/hxwin_standin)
file(MAKE_DIRECTORY ${EKZ_STANDIN_RUN})
add_test(NAME hxwin_standin COMMAND hxwin_standin_test WORKING_DIRECTORY ${EKZ_STANDIN_RUN})
