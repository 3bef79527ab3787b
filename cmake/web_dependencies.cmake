# The browser build's libraries under the names the native build finds them by: the
# third-party libraries compiled from Debian's source packages (cmake/web-third-party,
# installed in MISSIONS_WEB_SYSROOT by scripts/web.sh) and the header-only Debian packages.
set(MISSIONS_WEB_SYSROOT "" CACHE PATH "Where scripts/web.sh installed the web libraries")
set(web_include ${MISSIONS_WEB_SYSROOT}/include)
set(web_lib ${MISSIONS_WEB_SYSROOT}/lib)
if(NOT EXISTS ${web_include}/sqlite3.h)
  message(FATAL_ERROR "MISSIONS_WEB_SYSROOT (${MISSIONS_WEB_SYSROOT}) holds no web libraries: "
                      "build with scripts/web.sh")
endif()

function(web_library name)
  cmake_parse_arguments(arg "" "" "FILES;INCLUDE;LINK;DEFINE" ${ARGN})
  if(arg_FILES)
    add_library(${name} INTERFACE IMPORTED GLOBAL)
    list(TRANSFORM arg_FILES PREPEND ${web_lib}/lib)
    list(TRANSFORM arg_FILES APPEND .a)
    set_property(TARGET ${name} PROPERTY INTERFACE_LINK_LIBRARIES ${arg_FILES} ${arg_LINK})
  else()
    add_library(${name} INTERFACE IMPORTED GLOBAL)
    set_property(TARGET ${name} PROPERTY INTERFACE_LINK_LIBRARIES ${arg_LINK})
  endif()
  set_property(TARGET ${name} PROPERTY INTERFACE_INCLUDE_DIRECTORIES ${arg_INCLUDE})
  if(arg_DEFINE)
    set_property(TARGET ${name} PROPERTY INTERFACE_COMPILE_DEFINITIONS ${arg_DEFINE})
  endif()
endfunction()

web_library(SQLite::SQLite3 FILES sqlite3 INCLUDE ${web_include})
set(SQLite3_FOUND TRUE)
web_library(nlohmann_json::nlohmann_json INCLUDE ${web_include})
web_library(CLI11::CLI11 INCLUDE ${web_include})
web_library(RecastNavigation::Recast FILES Recast INCLUDE ${web_include}/recastnavigation)
web_library(RecastNavigation::Detour FILES Detour INCLUDE ${web_include}/recastnavigation)
web_library(RecastNavigation::DetourCrowd FILES DetourCrowd INCLUDE ${web_include}/recastnavigation
            LINK RecastNavigation::Detour)
# As FindBullet leaves them.
set(BULLET_INCLUDE_DIRS ${web_include}/bullet)
set(BULLET_LIBRARIES ${web_lib}/libBulletDynamics.a ${web_lib}/libBulletCollision.a
                     ${web_lib}/libLinearMath.a)
# As pkg-config's imgui module gives it (its include folder, stb's beside it).
web_library(PkgConfig::IMGUI FILES imgui stb INCLUDE ${web_include}/imgui ${web_include}/stb
            DEFINE IMGUI_IMPL_OPENGL_ES3)
# As pkg-config's stb and openal modules give them: stb's implementations (Debian's libstb
# carries them), and emscripten's own OpenAL over Web Audio.
web_library(PkgConfig::STB FILES stb INCLUDE ${web_include}/stb)
web_library(PkgConfig::OPENAL LINK -lopenal)
web_library(benchmark::benchmark FILES benchmark INCLUDE ${web_include}
            DEFINE BENCHMARK_STATIC_DEFINE)
web_library(benchmark::benchmark_main FILES benchmark_main LINK benchmark::benchmark)
