# nlohmann-json (header-only) as the target nlohmann_json::nlohmann_json:
# Debian's package on Linux; in the Windows cross build the same headers,
# seen through a folder that holds only them, since adding /usr/include itself
# would put the Linux C library's headers before mingw-w64's.
if(CMAKE_CROSSCOMPILING)
  find_path(ZP_NLOHMANN_JSON_INCLUDE nlohmann/json.hpp PATHS /usr/include NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH
            REQUIRED)
  set(zp_nlohmann_folder ${CMAKE_BINARY_DIR}/nlohmann-json-include)
  file(MAKE_DIRECTORY ${zp_nlohmann_folder})
  file(CREATE_LINK ${ZP_NLOHMANN_JSON_INCLUDE}/nlohmann ${zp_nlohmann_folder}/nlohmann SYMBOLIC)
  add_library(zp_nlohmann_json INTERFACE)
  target_include_directories(zp_nlohmann_json SYSTEM INTERFACE ${zp_nlohmann_folder})
  add_library(nlohmann_json::nlohmann_json ALIAS zp_nlohmann_json)
else()
  find_package(nlohmann_json 3.11 REQUIRED)
endif()
