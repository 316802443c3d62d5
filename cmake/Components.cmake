# What the About pane lists: the libraries this build uses, with the versions it was built
# against and their licences, and the commit it was built from. The Debian copyright files of
# those libraries are copied beside the executable ("licenses") and installed with it.

find_package(Git QUIET)
set(VELTO_BUILD_COMMIT "")
if(GIT_FOUND)
  execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse --short=10 HEAD
                  WORKING_DIRECTORY ${CMAKE_SOURCE_DIR} OUTPUT_VARIABLE VELTO_BUILD_COMMIT
                  OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
endif()
pkg_check_modules(TESSERACT_INFO QUIET tesseract)

# name | version | licence · use | Debian package whose copyright file holds the licence
set(_components
  "Qt|${Qt6_VERSION}|LGPL 3 · interface, rede e D-Bus|libqt6core6"
  "Qt PDF (PDFium)|${Qt6_VERSION}|LGPL 3 e BSD · páginas de PDF|libqt6pdf6"
  "OpenSSL|${OPENSSL_VERSION}|Apache 2.0 · criptografia dos dados e TLS|libssl3"
  "nlohmann/json|${nlohmann_json_VERSION}|MIT · arquivos JSON|nlohmann-json3-dev"
  "ICU|${ICU_VERSION}|Unicode · textos e e-mail|libicu72"
  "PulseAudio (libpulse)|${PULSE_VERSION}|LGPL 2.1 · som e microfone|libpulse0"
  "libcanberra|${CANBERRA_VERSION}|LGPL 2.1 · sons do sistema|libcanberra0"
  "QtKeychain|${Qt6Keychain_VERSION}|BSD · chave dos dados no chaveiro do sistema|libqt6keychain1"
  "GLib (GIO)|${GIO_UNIX_VERSION}|LGPL 2.1 · abrir aplicativos|libglib2.0-0"
  "libarchive|${LIBARCHIVE_VERSION}|BSD · compactação e extração|libarchive13"
  "libheif|${IMAGE_CODECS_libheif_VERSION}|LGPL 3 · imagens HEIC|libheif1"
  "Exiv2|${IMAGE_CODECS_exiv2_VERSION}|GPL 2 · metadados de imagens|libexiv2-27"
  "FFmpeg (libavcodec)|${VIDEO_CODECS_libavcodec_VERSION}|LGPL 2.1 · vídeo, câmera e gravação de tela|libavcodec59"
  "libwebp|${IMAGE_CODECS_libwebp_VERSION}|BSD · gravação de WebP|libwebp7"
  "qpdf|${qpdf_VERSION}|Apache 2.0 · divisão e junção de PDF|libqpdf29"
  "Tesseract|${TESSERACT_INFO_VERSION}|Apache 2.0 · reconhecimento de texto|libtesseract5"
  "libxcb|${XCB_xcb_VERSION}|MIT · janelas e teclado no X11|libxcb1"
  "xkbcommon|${XCB_xkbcommon_VERSION}|MIT · mapa do teclado|libxkbcommon0")

set(VELTO_LICENSE_DIR ${CMAKE_BINARY_DIR}/src/licenses)
file(MAKE_DIRECTORY ${VELTO_LICENSE_DIR})
set(_rows "")
foreach(_c ${_components})
  string(REPLACE "|" ";" _f "${_c}")
  list(GET _f 0 _name)
  list(GET _f 1 _version)
  list(GET _f 2 _licence)
  list(GET _f 3 _package)
  set(_copyright /usr/share/doc/${_package}/copyright)
  string(REGEX REPLACE "[^A-Za-z0-9.+-]+" "-" _file "${_name}")
  string(REGEX REPLACE "-$" "" _file "${_file}")
  if(EXISTS ${_copyright})
    configure_file(${_copyright} ${VELTO_LICENSE_DIR}/${_file}.txt COPYONLY)
  endif()
  string(REPLACE "\"" "" _version "${_version}")
  set(_rows "${_rows}        {QStringLiteral(\"${_name}\"), QStringLiteral(\"${_version}\"), QStringLiteral(\"${_licence}\")},\n")
endforeach()

file(WRITE ${CMAKE_BINARY_DIR}/src/BuildInfo.cpp.in
"#include \"ui/settings/BuildInfo.h\"\n\nnamespace velto::buildinfo {\n\n"
"QString commit() { return QStringLiteral(\"${VELTO_BUILD_COMMIT}\"); }\n\n"
"const std::vector<Component>& components() {\n    static const std::vector<Component> all{\n${_rows}    };\n    return all;\n}\n\n"
"QString licenceFolder() { return QStringLiteral(\"${VELTO_LICENSE_DIR}\"); }\n\n}  // namespace velto::buildinfo\n")
# Written only when it changed, so a configure does not rebuild what includes nothing new.
configure_file(${CMAKE_BINARY_DIR}/src/BuildInfo.cpp.in ${CMAKE_BINARY_DIR}/src/BuildInfo.cpp COPYONLY)

include(GNUInstallDirs)
install(DIRECTORY ${VELTO_LICENSE_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/velto-deck/licenses)
