// Every fuzz target defines LLVMFuzzerTestOneInput. Built with the `fuzz` preset it is linked
// with libFuzzer; otherwise with ReplayMain.cpp, which runs each file of the corpus folders
// given on its command line once (the regression run of CI).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace fuzz {

inline std::string Text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

}  // namespace fuzz
