# One precompiled header of the Qt, libpq and standard headers that most translation units
# include, built once by orvex_pch and reused by every C++ target that reaches Qt Widgets
# (target_precompile_headers(REUSE_FROM)). GCC takes a precompiled header only where the
# code-generation flags match those it was built with, so a target reuses it only when its
# flags are those of the PCH target: hidden visibility (orvex_core and orvex_rdprint export
# their classes: a hidden-visibility header would hide them) and no compile options of its
# own (the suite built with AddressSanitizer in the normal build). -fPIC is common to all:
# CMAKE_POSITION_INDEPENDENT_CODE and Qt's own usage requirement. A translation unit whose
# flags still differ gets a -Winvalid-pch warning and reads the headers as text.
# The SOAP libraries, which do not use Qt, reuse a second one (orvex_pch_soap); their suites,
# executables without Qt's -fPIC, do not.
# ORVEX_PCH=OFF builds without them.
option(ORVEX_PCH "Precompile the Qt, libpq and standard headers" ON)

set(ORVEX_PCH_HEADERS
  # standard library
  <algorithm> <functional> <map> <memory> <optional> <string> <vector>
  # libpq
  <libpq-fe.h>
  # Qt Core
  <QByteArray> <QDate> <QDateTime> <QDir> <QFile> <QFileInfo> <QHash> <QLocale> <QObject>
  <QPointer> <QProcess> <QRegularExpression> <QString> <QStringList> <QTemporaryDir>
  <QTextStream> <QTimer> <QVariant>
  # Qt Gui
  <QImage> <QKeyEvent> <QPainter>
  # Qt Widgets
  <QApplication> <QCheckBox> <QComboBox> <QDialog> <QFileDialog> <QFormLayout> <QGridLayout>
  <QGroupBox> <QHBoxLayout> <QHeaderView> <QLabel> <QLineEdit> <QMessageBox> <QPlainTextEdit>
  <QPushButton> <QRadioButton> <QScrollBar> <QTabBar> <QVBoxLayout> <QWidget>)

# _orvex_reaches(<target> <library> <out-var>): whether <target> links <library>, itself or
# through the project's libraries.
function(_orvex_reaches target library out)
  set(${out} FALSE PARENT_SCOPE)
  get_target_property(_imported ${target} IMPORTED)
  if(_imported)
    return()
  endif()
  get_target_property(_type ${target} TYPE)
  set(_libs)
  if(NOT _type STREQUAL "INTERFACE_LIBRARY")
    get_target_property(_direct ${target} LINK_LIBRARIES)
    if(_direct)
      list(APPEND _libs ${_direct})
    endif()
  endif()
  get_target_property(_iface ${target} INTERFACE_LINK_LIBRARIES)
  if(_iface)
    list(APPEND _libs ${_iface})
  endif()
  foreach(_lib IN LISTS _libs)
    if(_lib STREQUAL library)
      set(${out} TRUE PARENT_SCOPE)
      return()
    endif()
    if(TARGET ${_lib})
      _orvex_reaches(${_lib} ${library} _found)
      if(_found)
        set(${out} TRUE PARENT_SCOPE)
        return()
      endif()
    endif()
  endforeach()
endfunction()

# _orvex_targets_below(<dir> <out-var>): the targets defined in <dir> and its subfolders.
function(_orvex_targets_below dir out)
  get_property(_targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(_subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(_sub IN LISTS _subdirs)
    _orvex_targets_below(${_sub} _more)
    list(APPEND _targets ${_more})
  endforeach()
  set(${out} ${_targets} PARENT_SCOPE)
endfunction()

# orvex_precompile_headers(): called once every folder is added.
function(orvex_precompile_headers)
  if(NOT ORVEX_PCH)
    return()
  endif()
  find_package(Qt6 REQUIRED COMPONENTS Widgets)
  set(_pch_source ${CMAKE_BINARY_DIR}/orvex_pch.cpp)
  file(CONFIGURE OUTPUT ${_pch_source} CONTENT "// The translation unit that builds the precompiled header.\n")
  add_library(orvex_pch STATIC ${_pch_source})
  set_target_properties(orvex_pch PROPERTIES POSITION_INDEPENDENT_CODE ON AUTOMOC OFF)
  target_link_libraries(orvex_pch PRIVATE Qt6::Widgets PkgConfig::PQ)
  # For C++ only ($<ANGLE-R>: a bare > would end the generator expression).
  set(_headers)
  foreach(_header IN LISTS ORVEX_PCH_HEADERS)
    string(REPLACE ">" "$<ANGLE-R>" _header "${_header}")
    list(APPEND _headers "$<$<COMPILE_LANGUAGE:CXX>:${_header}>")
  endforeach()
  target_precompile_headers(orvex_pch PRIVATE ${_headers})

  # The SOAP bindings: their generated classes spend most of their parsing in the standard
  # headers that the runtime's headers include. Built with the generated code's options.
  if(TARGET orvex_soap_runtime)
    set(_soap_source ${CMAKE_BINARY_DIR}/orvex_pch_soap.cpp)
    file(CONFIGURE OUTPUT ${_soap_source} CONTENT "// The translation unit that builds the precompiled header.\n")
    add_library(orvex_pch_soap STATIC ${_soap_source})
    set_target_properties(orvex_pch_soap PROPERTIES POSITION_INDEPENDENT_CODE ON AUTOMOC OFF)
    target_link_libraries(orvex_pch_soap PRIVATE orvex_soap_runtime)
    set_source_files_properties(${_soap_source} PROPERTIES COMPILE_OPTIONS "${ORVEX_SOAP_GENERATED_OPTIONS}")
    target_precompile_headers(orvex_pch_soap PRIVATE
      "$<$<COMPILE_LANGUAGE:CXX>:<utility$<ANGLE-R>>"
      "$<$<COMPILE_LANGUAGE:CXX>:soap/remotable.h>" "$<$<COMPILE_LANGUAGE:CXX>:soap/descriptors.h>"
      "$<$<COMPILE_LANGUAGE:CXX>:soap/value.h>" "$<$<COMPILE_LANGUAGE:CXX>:soap/xsvalues.h>"
      "$<$<COMPILE_LANGUAGE:CXX>:soap/xmldocument.h>" "$<$<COMPILE_LANGUAGE:CXX>:soap/access.h>"
      "$<$<COMPILE_LANGUAGE:CXX>:soap/namespaces.h>")
  endif()

  _orvex_targets_below(${CMAKE_SOURCE_DIR} _targets)
  get_target_property(_pq_include PkgConfig::PQ INTERFACE_INCLUDE_DIRECTORIES)
  get_directory_property(_common_options DIRECTORY ${CMAKE_SOURCE_DIR} COMPILE_OPTIONS)
  foreach(_target IN LISTS _targets)
    get_target_property(_type ${_target} TYPE)
    if(NOT _type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$"
       OR _target MATCHES "^orvex_pch")
      continue()
    endif()
    get_target_property(_visibility ${_target} CXX_VISIBILITY_PRESET)
    get_target_property(_options ${_target} COMPILE_OPTIONS)
    if(NOT _visibility STREQUAL "hidden" OR NOT "${_options}" STREQUAL "${_common_options}")
      continue()
    endif()
    _orvex_reaches(${_target} Qt6::Widgets _widgets)
    if(_widgets)
      target_precompile_headers(${_target} REUSE_FROM orvex_pch)
      # The header names libpq's: a target that does not link libpq still finds it.
      target_include_directories(${_target} SYSTEM PRIVATE ${_pq_include})
    elseif(TARGET orvex_pch_soap AND NOT _type STREQUAL "EXECUTABLE")
      # Libraries only: an executable without Qt compiles with -fPIE, the header with -fPIC.
      _orvex_reaches(${_target} orvex_soap_runtime _soap)
      if(_soap)
        target_precompile_headers(${_target} REUSE_FROM orvex_pch_soap)
      endif()
    endif()
  endforeach()
endfunction()
