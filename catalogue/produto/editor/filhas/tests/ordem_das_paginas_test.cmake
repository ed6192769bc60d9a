# The editor's page order as the build writes it (cmake/OrdemDasPaginas.cmake), over units of
# its own: the pages by their values whatever the units' names, a class of the global namespace
# declared there; two pages of one value, a page declared twice and a malformed declaration
# stop it, naming what is wrong.
#
#   cmake -DGERADOR=<cmake/OrdemDasPaginas.cmake> -DPASTA=<scratch folder> -P ordem_das_paginas_test.cmake
cmake_minimum_required(VERSION 3.25)

set(falhas "")
function(gera nome)  # then name=text for each unit, "@" standing for a semicolon
  set(pasta "${PASTA}/${nome}")
  file(REMOVE_RECURSE "${pasta}")
  file(MAKE_DIRECTORY "${pasta}")
  foreach(u IN LISTS ARGN)
    string(REGEX MATCH "^([^=]+)=(.*)$" _ "${u}")
    string(REPLACE "@" ";" texto "${CMAKE_MATCH_2}")
    file(WRITE "${pasta}/${CMAKE_MATCH_1}" "${texto}")
  endforeach()
  execute_process(COMMAND ${CMAKE_COMMAND} -DPASTA=${pasta} -DSAIDA=${pasta}/Ordem.h -P ${GERADOR}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(rc "${rc}" PARENT_SCOPE)
  set(err "${err}" PARENT_SCOPE)
  set(gerado "")
  if(EXISTS "${pasta}/Ordem.h")
    file(READ "${pasta}/Ordem.h" gerado)
  endif()
  set(gerado "${gerado}" PARENT_SCOPE)
endfunction()

gera(ordem "b.cpp=PAGINA_DO_EDITOR(20, PaginaB)@\n" "a.cpp=// PAGINA_DO_EDITOR(5, Comentada)@\nPAGINA_DO_EDITOR(30, PaginaA)@\n"
     "c.cpp=PAGINA_DO_EDITOR(10, ::TGlobal)@\nint x@\n")
string(REGEX REPLACE "/\\*[^*]*\\*/" "" lista "${gerado}")
string(REGEX REPLACE "[ \n]+" " " lista "${lista}")
if(NOT rc EQUAL 0 OR NOT lista MATCHES "ListaDePaginas< ?::TGlobal ?, PaginaB ?, PaginaA ?>" OR NOT gerado MATCHES "\nclass TGlobal;"
   OR gerado MATCHES "Comentada")
  list(APPEND falhas "the order by value: rc ${rc}, ${err}\n${gerado}")
endif()

gera(mesmo_valor "a.cpp=PAGINA_DO_EDITOR(20, PaginaA)@\n" "b.cpp=PAGINA_DO_EDITOR(20, PaginaB)@\n")
if(rc EQUAL 0 OR NOT err MATCHES "PaginaB and PaginaA \\(a.cpp\\) both declare the page order 20")
  list(APPEND falhas "two pages of one value: rc ${rc}, ${err}")
endif()

gera(duas_vezes "a.cpp=PAGINA_DO_EDITOR(20, PaginaA)@\n" "b.cpp=PAGINA_DO_EDITOR(30, PaginaA)@\n")
if(rc EQUAL 0 OR NOT err MATCHES "b.cpp: the page PaginaA is declared twice")
  list(APPEND falhas "a page declared twice: rc ${rc}, ${err}")
endif()

gera(mal_escrita "a.cpp=PAGINA_DO_EDITOR(PaginaA, 20)@\n")
if(rc EQUAL 0 OR NOT err MATCHES "a.cpp: a page's declaration is PAGINA_DO_EDITOR")
  list(APPEND falhas "a malformed declaration: rc ${rc}, ${err}")
endif()

file(REMOVE_RECURSE "${PASTA}")
if(falhas)
  list(JOIN falhas "\n" texto)
  message(FATAL_ERROR "${texto}")
endif()
message(STATUS "the page order: as declared")
