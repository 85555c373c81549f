# Desktop data of Keyzel95, made at configure time into ${KEYZEL_DESKTOP_DIR}: the desktop entry
# and the AppStream metainfo, named after KEYZEL_APP_ID. The release in the metainfo, like the
# package version, comes from the program's version description.
file(READ ${PROJECT_SOURCE_DIR}/palette/Keyzel95.version.json keyzel_version_json)
string(JSON KEYZEL_VERSION GET "${keyzel_version_json}" fixed fileVersion)
string(JSON KEYZEL_RELEASE_DATE GET "${keyzel_version_json}" releaseDate)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/palette/Keyzel95.version.json)

set(KEYZEL_DESKTOP_DIR ${CMAKE_BINARY_DIR}/desktop)
set(KEYZEL_DESKTOP_ENTRY ${KEYZEL_DESKTOP_DIR}/${KEYZEL_APP_ID}.desktop)
set(KEYZEL_METAINFO ${KEYZEL_DESKTOP_DIR}/${KEYZEL_APP_ID}.metainfo.xml)
configure_file(${PROJECT_SOURCE_DIR}/data/desktop/Keyzel95.desktop.in ${KEYZEL_DESKTOP_ENTRY} @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/data/desktop/Keyzel95.metainfo.xml.in ${KEYZEL_METAINFO} @ONLY)

# The icon at the usual sizes of the hicolor theme, each drawn from the scalable one.
set(KEYZEL_ICON_SIZES 16 22 24 32 48 64 128 256)
