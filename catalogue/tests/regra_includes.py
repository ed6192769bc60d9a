#!/usr/bin/env python3
"""Checks the include rule of catalogue/README.md against the sources.

Usage: regra_includes.py <source root>

Every #include of a catalogue file (its own "catalogue/..." path, or a name found beside the
including file) by a file of catalogue/ outside its tests/ folders must go
  - into the file's own folder or a folder below it;
  - up, into a folder above it, only to a unit (a header with its .cpp) that, with everything
    it includes, never comes back into the including file's folder or below it;
  - across, into another folder, only when the branch it leaves stands before the branch it
    enters in the table of catalogue/README.md (produto/ before ficha/, ficha/ before
    relatorio/, ...).
Every folder of sources has its row in that table; framework/ and platform/ include nothing of
catalogue/. Each offending include (or folder) is named, with its file and line, and the run
fails.
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
FONTES = ('.h', '.hpp', '.cpp')

# Includes that break the rule and wait to be turned, as (including file, included file). One
# that no longer occurs fails the run too, so that the list never outlives the include.
PENDENTES: set = set()


def pasta(caminho):
    return os.path.dirname(caminho)


def abaixo(p, de):
    """Whether folder p is folder `de` or below it ('' is catalogue/ itself)."""
    return de == '' or p == de or p.startswith(de + '/')


def includes(raiz, arquivo):
    """(line, text, catalogue path or None) of each quoted include of a catalogue file."""
    saida = []
    with open(os.path.join(raiz, 'catalogue', arquivo), encoding='utf-8', errors='replace') as f:
        for n, linha in enumerate(f, 1):
            m = INCLUDE.match(linha)
            if not m:
                continue
            nome = m.group(1)
            alvo = None
            if nome.startswith('catalogue/'):
                alvo = os.path.normpath(nome[len('catalogue/'):])
            else:
                vizinho = os.path.normpath(os.path.join(pasta(arquivo), nome))
                if os.path.isfile(os.path.join(raiz, 'catalogue', vizinho)):
                    alvo = vizinho
            saida.append((n, nome, alvo))
    return saida


def ordem_da_tabela(raiz):
    """The folders of the README's table, in its order ('produto', 'produto/editor', ...)."""
    pastas = []
    with open(os.path.join(raiz, 'catalogue', 'README.md'), encoding='utf-8') as f:
        for linha in f:
            m = re.match(r'^\|\s*`([\w/]+)/`\s*\|', linha)
            if m:
                pastas.append(m.group(1))
    return pastas


def main():
    raiz = sys.argv[1]
    cat = os.path.join(raiz, 'catalogue')
    arquivos = []
    for atual, subpastas, nomes in os.walk(cat):
        subpastas.sort()
        rel = os.path.relpath(atual, cat)
        rel = '' if rel == '.' else rel
        arquivos += [os.path.join(rel, n) for n in sorted(nomes) if n.endswith(FONTES)]
    inc = {a: includes(raiz, a) for a in arquivos}

    def volta(cabecalho, de):
        """The way by which the unit of a header (itself and its .cpp, then what they include,
        through headers and their units) comes back into folder `de` or below it; None when
        it never does."""
        antes, fila = {cabecalho: None}, [cabecalho]
        while fila:
            a = fila.pop(0)
            if abaixo(pasta(a), de):
                caminho = []
                while a:
                    caminho.insert(0, a)
                    a = antes[a]
                return caminho
            base, ext = os.path.splitext(a)
            seguintes = ([base + '.cpp'] if ext != '.cpp' else []) + [alvo for _, _, alvo in inc.get(a, []) if alvo]
            for b in seguintes:
                if b in inc and b not in antes:
                    antes[b] = a
                    fila.append(b)
        return None

    ordem = ordem_da_tabela(raiz)
    erros, vistos_pendentes = [], set()
    for p in sorted({pasta(a) for a in arquivos if 'tests' not in a.split(os.sep)[:-1]} - {''} - set(ordem)):
        erros.append(f'catalogue/{p}/: not in the table of catalogue/README.md')
    for a in arquivos:
        if 'tests' in a.split(os.sep)[:-1]:
            continue  # the suites include what they drive
        de = pasta(a)
        for n, nome, alvo in inc[a]:
            if not alvo:
                continue
            para = pasta(alvo)
            motivo = None
            if abaixo(para, de):
                continue
            if abaixo(de, para):
                caminho = volta(alvo, de)
                if caminho:
                    motivo = f'up into a unit that comes back into {de}/: {" > ".join(caminho)}'
            else:
                comum = os.path.commonpath([de, para]) if de and para else ''
                prefixo = comum + '/' if comum else ''
                ramo_de = prefixo + de[len(prefixo):].split('/')[0]
                ramo_para = prefixo + para[len(prefixo):].split('/')[0]
                faltam = [r + '/' for r in (ramo_de, ramo_para) if r not in ordem]
                if faltam:
                    motivo = f'across, and {" and ".join(faltam)} not in the table of catalogue/README.md'
                elif ordem.index(ramo_de) > ordem.index(ramo_para):
                    motivo = f'across, back from {ramo_de}/ into {ramo_para}/, which stands before it'
            if not motivo:
                continue
            if (a, alvo) in PENDENTES:
                vistos_pendentes.add((a, alvo))
                continue
            erros.append(f'catalogue/{a}:{n}: #include "{nome}": {motivo}')
    for a, alvo in sorted(PENDENTES - vistos_pendentes):
        erros.append(f'catalogue/{a}: no longer breaks the rule with {alvo}: take it off PENDENTES')

    for camada in ('framework', 'platform'):
        for atual, _, nomes in os.walk(os.path.join(raiz, camada)):
            for nome in sorted(nomes):
                if not nome.endswith(FONTES):
                    continue
                caminho = os.path.join(atual, nome)
                with open(caminho, encoding='utf-8', errors='replace') as f:
                    for n, linha in enumerate(f, 1):
                        m = INCLUDE.match(linha)
                        if m and m.group(1).startswith('catalogue/'):
                            erros.append(f'{os.path.relpath(caminho, raiz)}:{n}: #include "{m.group(1)}": '
                                         f'{camada}/ stands below catalogue/')

    for e in erros:
        print(e)
    if erros:
        print(f'{len(erros)} include(s) against the rule of catalogue/README.md')
        return 1
    print(f'{len(arquivos)} files of catalogue/: every include follows the rule ({len(PENDENTES)} still pending)')
    return 0


if __name__ == '__main__':
    sys.exit(main())
