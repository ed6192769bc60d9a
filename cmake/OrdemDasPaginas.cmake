# Writes the product editor's page order (OrdemDasPaginas) from the pages' own units: every line
# of a unit of PASTA that starts with
#   PAGINA_DO_EDITOR(<order>, <class>);
# (catalogue/produto/editor/filhas/PaginaProduto.h) is one page, placed by its order value; a
# class written with a leading :: stands in the global namespace, any other in produto::filhas.
# Two pages of one value, or one page declared twice, stop the build naming them. SAIDA is
# rewritten only when the order changes (so a unit's edit rebuilds nothing else).
#
#   cmake -DPASTA=<folder> -DSAIDA=<header> -P OrdemDasPaginas.cmake
cmake_minimum_required(VERSION 3.25)
if(NOT PASTA OR NOT SAIDA)
  message(FATAL_ERROR "OrdemDasPaginas.cmake: PASTA and SAIDA are required")
endif()

file(GLOB unidades "${PASTA}/*.cpp")
list(SORT unidades)
set(ordens "")
set(vistas "")
foreach(unidade IN LISTS unidades)
  file(STRINGS "${unidade}" linhas REGEX "^PAGINA_DO_EDITOR\\(")
  get_filename_component(nome_unidade "${unidade}" NAME)
  foreach(linha IN LISTS linhas)
    if(NOT linha MATCHES "^PAGINA_DO_EDITOR\\( *([0-9]+) *, *((::)?[A-Za-z_][A-Za-z0-9_]*) *\\) *;")
      message(FATAL_ERROR "${nome_unidade}: a page's declaration is PAGINA_DO_EDITOR(<order>, <class>); : ${linha}")
    endif()
    set(ordem "${CMAKE_MATCH_1}")
    set(classe "${CMAKE_MATCH_2}")
    if(DEFINED pagina_${ordem})
      message(FATAL_ERROR "${nome_unidade}: ${classe} and ${pagina_${ordem}} (${unidade_${ordem}}) both declare the page order ${ordem}")
    endif()
    if(classe IN_LIST vistas)
      message(FATAL_ERROR "${nome_unidade}: the page ${classe} is declared twice")
    endif()
    list(APPEND vistas "${classe}")
    set(pagina_${ordem} "${classe}")
    set(unidade_${ordem} "${nome_unidade}")
    list(APPEND ordens "${ordem}")
  endforeach()
endforeach()
list(SORT ordens COMPARE NATURAL)

set(globais "")
set(locais "")
set(lista "")
foreach(ordem IN LISTS ordens)
  set(classe "${pagina_${ordem}}")
  if(classe MATCHES "^::(.*)$")
    string(APPEND globais "class ${CMAKE_MATCH_1};\n")
  else()
    string(APPEND locais "class ${classe};\n")
  endif()
  if(lista)
    string(APPEND lista ",\n                                       ")
  endif()
  string(APPEND lista "${classe}  /* ${ordem}, ${unidade_${ordem}} */")
endforeach()

set(texto "// Written by cmake/OrdemDasPaginas.cmake from the PAGINA_DO_EDITOR lines of the units of\n")
string(APPEND texto "// catalogue/produto/editor/filhas/, by their order values: not to be edited.\n")
string(APPEND texto "#pragma once\n\n${globais}\nnamespace produto::filhas {\n\n${locais}\n")
string(APPEND texto "using OrdemDasPaginas = ListaDePaginas<${lista}>;\n\n}  // namespace produto::filhas\n")
file(WRITE "${SAIDA}.novo" "${texto}")
file(COPY_FILE "${SAIDA}.novo" "${SAIDA}" ONLY_IF_DIFFERENT)
file(REMOVE "${SAIDA}.novo")
