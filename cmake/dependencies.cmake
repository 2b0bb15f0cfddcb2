# System libraries only, found through pkg-config or their CMake packages; nothing is vendored.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(nlohmann_json 3.11 REQUIRED)
find_package(OpenSSL REQUIRED COMPONENTS Crypto)
pkg_check_modules(CURL REQUIRED IMPORTED_TARGET libcurl)
pkg_check_modules(BROTLI REQUIRED IMPORTED_TARGET libbrotlidec libbrotlienc)
pkg_check_modules(ICU REQUIRED IMPORTED_TARGET icu-uc icu-i18n)
pkg_check_modules(GLIB REQUIRED IMPORTED_TARGET glib-2.0)
pkg_check_modules(GIO REQUIRED IMPORTED_TARGET gio-2.0)
# Catalogue pictures, decoded and drawn into PNG by the picture decoder (never in the core), and
# the icon pixels made at build time.
pkg_check_modules(RSVG REQUIRED IMPORTED_TARGET librsvg-2.0 cairo)
pkg_check_modules(PIXBUF REQUIRED IMPORTED_TARGET gdk-pixbuf-2.0)
# The parser librsvg reads SVG with: the decoder finds what a document loads as librsvg does.
pkg_check_modules(XML REQUIRED IMPORTED_TARGET libxml-2.0)

# Standalone Asio is header-only.
find_path(ASIO_INCLUDE_DIR asio.hpp REQUIRED)
add_library(asio INTERFACE)
target_include_directories(asio SYSTEM INTERFACE ${ASIO_INCLUDE_DIR})
target_compile_definitions(asio INTERFACE ASIO_STANDALONE ASIO_NO_DEPRECATED)
target_link_libraries(asio INTERFACE Threads::Threads)

if(QUORIN_WITH_GUI)
    pkg_check_modules(GUI REQUIRED IMPORTED_TARGET gtk+-3.0 webkit2gtk-4.1 dbusmenu-glib-0.4)
endif()

if(NOT QUORIN_FUZZ)
    find_package(GTest REQUIRED)
endif()
