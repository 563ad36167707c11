# GLM (through engine/core/math.h) and nlohmann/json (through the content decoders) reach most
# translation units, and gtest every test: parsing them once per tree instead of once per file
# halves a clean build. Off where a compiler launcher is set: ccache does not cache compiles that
# use a precompiled header, and it already makes rebuilds cheap.
if(CMAKE_CXX_COMPILER_LAUNCHER)
    set(prowl_pch_default OFF)
else()
    set(prowl_pch_default ON)
endif()
option(PROWL_PRECOMPILED_HEADERS "Precompile the heavy library headers once per build tree"
    ${prowl_pch_default})

# One header for the code and one for the tests, each compiled once by a target of its own and
# reused by every target with the same flags (a mismatch is an error through -Winvalid-pch).
if(PROWL_PRECOMPILED_HEADERS)
    set(prowl_pch_source ${CMAKE_BINARY_DIR}/prowl_precompiled.cpp)
    file(CONFIGURE OUTPUT ${prowl_pch_source} CONTENT "")
    add_library(prowl_pch_code OBJECT ${prowl_pch_source})
    target_link_libraries(prowl_pch_code PRIVATE prowl_flags)
    target_precompile_headers(prowl_pch_code PRIVATE ${CMAKE_SOURCE_DIR}/cmake/precompiled.h)
    add_library(prowl_pch_tests OBJECT ${prowl_pch_source})
    target_link_libraries(prowl_pch_tests PRIVATE prowl_flags GTest::gtest)
    set_property(TARGET prowl_pch_tests PROPERTY PROWL_TEST_CODE ON)
    target_precompile_headers(prowl_pch_tests PRIVATE ${CMAKE_SOURCE_DIR}/cmake/precompiled_tests.h)
endif()

# kind is code or tests.
function(prowl_precompiled_headers target kind)
    if(PROWL_PRECOMPILED_HEADERS)
        target_precompile_headers(${target} REUSE_FROM prowl_pch_${kind})
    endif()
endfunction()
