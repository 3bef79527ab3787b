# The browser build: Debian's emscripten toolchain, with what every library linked into one
# program must agree on. C++ exceptions are WebAssembly's own (the engine's file and level
# errors throw and are caught; emscripten's default would abort on the first catch), and
# every object is built the same way so that the third-party libraries link with the game.
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)

set(CMAKE_C_FLAGS_INIT "-fwasm-exceptions")
set(CMAKE_CXX_FLAGS_INIT "-fwasm-exceptions")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-fwasm-exceptions")
