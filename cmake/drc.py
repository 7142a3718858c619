#!/usr/bin/env python3
"""Builds the program's string table ("DRC") and its French language module from the
RESOURCESTRING declarations of the sources.

  drc.py DRC_OUT MODULE_OUT CONFIG_OUT MODULE_FILE_NAME SOURCE_DIR...

DRC_OUT      the "DRC" resource: #define lines (key, five-digit identifier), then STRINGTABLE with
             each text as L"..." (\\r \\n \\t \\xNNNN escapes, so the file is plain ASCII), CR LF lines.
MODULE_OUT   the French language module: one RCDATA "CHAINES" resource (language 1036) of
             <chaine numero="id" cle="key">text</chaine> elements, in the module file format of
             src/platform/rtl/ModulesRessources.h.
CONFIG_OUT   the language configuration file ("<program>.lng") naming that module.
A key declared twice, or more strings than identifiers, stops the build.
"""
import os
import re
import sys

PREMIER_ID = 64048
DERNIER_ID = 65535
LANGUE_MODULE = 1036


def sans_commentaires(texte):
    """The source without its comments; string and character literals are kept whole."""
    r, i, n = [], 0, len(texte)
    while i < n:
        c = texte[i]
        if c in '"\'':
            j = i + 1
            while j < n and texte[j] != c:
                j += 2 if texte[j] == '\\' else 1
            r.append(texte[i:j + 1])
            i = j + 1
        elif texte.startswith('//', i):
            j = texte.find('\n', i)
            i = n if j < 0 else j
        elif texte.startswith('/*', i):
            j = texte.find('*/', i + 2)
            i = n if j < 0 else j + 2
            r.append(' ')
        else:
            r.append(c)
            i += 1
    return ''.join(r)


def decoder_litteral(corps):
    octets = bytearray()
    i = 0
    simples = {'n': 10, 'r': 13, 't': 9, '\\': 92, '"': 34, "'": 39, '?': 63, 'a': 7, 'b': 8, 'f': 12, 'v': 11, '0': 0}
    while i < len(corps):
        c = corps[i]
        if c != '\\':
            octets += c.encode('utf-8')
            i += 1
            continue
        e = corps[i + 1]
        if e == 'x':
            j = i + 2
            while j < len(corps) and corps[j] in '0123456789abcdefABCDEF':
                j += 1
            octets.append(int(corps[i + 2:j], 16))
            i = j
        elif e in 'uU':
            l = 4 if e == 'u' else 8
            octets += chr(int(corps[i + 2:i + 2 + l], 16)).encode('utf-8')
            i += 2 + l
        elif e in '01234567' and e != '0' or (e == '0' and i + 2 < len(corps) and corps[i + 2] in '01234567'):
            j = i + 1
            while j < len(corps) and j < i + 4 and corps[j] in '01234567':
                j += 1
            octets.append(int(corps[i + 1:j], 8))
            i = j
        else:
            octets.append(simples[e])
            i += 2
    return octets.decode('utf-8')


DECLARATION = re.compile(r'\bRESOURCESTRING\s*\(\s*(\w+)\s*,\s*((?:"(?:[^"\\\n]|\\.)*"\s*)+)\)')
LITTERAL = re.compile(r'"((?:[^"\\\n]|\\.)*)"')


def lire_declarations(racines):
    chaines = {}
    for dossier, _, fichiers in sorted(d for r in racines for d in os.walk(r)):
        for f in sorted(fichiers):
            if not f.endswith(('.h', '.cpp')):
                continue
            chemin = os.path.join(dossier, f)
            texte = sans_commentaires(open(chemin, encoding='utf-8').read())
            for m in DECLARATION.finditer(texte):
                cle = m.group(1)
                valeur = ''.join(decoder_litteral(l) for l in LITTERAL.findall(m.group(2)))
                if cle in chaines:
                    sys.exit(f'{chemin}: la clé de traduction {cle} est en doublon ({chaines[cle][1]})')
                chaines[cle] = (valeur, chemin)
    return chaines


def echapper_drc(texte):
    r = []
    unites = texte.encode('utf-16-le')
    for k in range(0, len(unites), 2):
        u = unites[k] | (unites[k + 1] << 8)
        c = chr(u) if u < 0xD800 or u > 0xDFFF else None
        if u == 13:
            r.append('\\r')
        elif u == 10:
            r.append('\\n')
        elif u == 9:
            r.append('\\t')
        elif c == '"':
            r.append('\\"')
        elif c == '\\':
            r.append('\\\\')
        elif 32 <= u < 127:
            r.append(c)
        else:
            r.append('\\x%04x' % u)
    return ''.join(r)


def echapper_xml(texte):
    return texte.replace('&', '&amp;').replace('<', '&lt;').replace('>', '&gt;').replace('"', '&quot;')


def main():
    drc, module, config, nom_module = sys.argv[1:5]
    chaines = lire_declarations(sys.argv[5:])
    cles = sorted(chaines)
    if len(cles) > DERNIER_ID - PREMIER_ID + 1:
        sys.exit(f'{len(cles)} chaînes ressources : plus que les identifiants disponibles')
    ids = {c: PREMIER_ID + i for i, c in enumerate(cles)}

    lignes = ['/* Chaines ressources du programme, generees a la compilation depuis les declarations. */']
    lignes += [f'#define {c} {ids[c]:05d}' for c in cles]
    lignes += ['STRINGTABLE', 'BEGIN']
    lignes += [f'\t{c},\tL"{echapper_drc(chaines[c][0])}"' for c in cles]
    lignes += ['END', '/* fin */', '']
    open(drc, 'wb').write('\r\n'.join(lignes).encode('cp1252'))

    xml = ['<?xml version="1.0" encoding="UTF-8"?>', '<chaines>']
    xml += [f'<chaine numero="{ids[c]}" cle="{c}">{echapper_xml(chaines[c][0])}</chaine>' for c in cles]
    xml += ['</chaines>', '']
    corps = '\n'.join(xml).encode('utf-8')
    entete = f'SOLVARD-MODULE-LANGUE 1\nVERSION 1.0.0.0\nRESSOURCE RCDATA CHAINES {LANGUE_MODULE} {len(corps)}\n'
    open(module, 'wb').write(entete.encode('ascii') + corps + b'\n')

    open(config, 'w', encoding='utf-8').write(
        '; Langues de l\'interface : le module de ressources et ses langues.\n'
        '[Configuration]\nCheminMiseAJour=\n\n'
        f'[Module_FR]\nFichier={nom_module}\nLangues={LANGUE_MODULE}\nLangueParDefaut={LANGUE_MODULE}\n')


main()
