# mj_add_test(name SOURCES a.cpp ... LIBS lib ...): one Qt Test executable, one ctest entry.
function(mj_add_test name)
    cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${T_SOURCES})
    target_link_libraries(${name} PRIVATE Qt6::Test ${T_LIBS})
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 120)
endfunction()

# A tree for the sanitizers: everything under ASan and UBSan, UBSan stopping at its first report.
option(MJ_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
if(MJ_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
endif()

# A tree of the fuzz targets alone (clang): the libraries they drive carry libFuzzer's
# coverage and ASan with UBSan; each target links the fuzzer's driver itself.
option(MJ_FUZZ "Build only the fuzz targets and what they drive, with libFuzzer" OFF)
# The check of indirect calls' types stays off: clang 14 cannot assemble it with the coverage
# in coroutines ("Cannot represent a difference across sections").
if(MJ_FUZZ)
    add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize=function
                        -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
endif()
